// The glyphs that go out through the line-drawing set in the C locale,
// drawn by the screen updater for tmux's own description and read back from
// a tmux pane, which reports each cell as the glyph it shows: the box
// glyphs and the set's shade and signs show as themselves (the double
// lines as single ones), none as a letter or a stand-in.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/drawn_way_out.hpp"
#include "support/tmux_screen.hpp"
#include "terminal/locale_glyphs.hpp"
#include "terminal/read_description.hpp"
#include "unit/file_fixture.hpp"
#include "values/code_page.hpp"
#include "vt/screen_update.hpp"

namespace {

using console::Cell;
using console::Screen;
using testing_support::TmuxOptions;
using testing_support::TmuxScreen;

// What the line-drawing set shows exactly; the double and mixed lines show
// as one of its single lines.
constexpr std::u32string_view kInTheSet = U"─│┌┐└┘├┤┬┴┼▒≤≥π·£°±";
constexpr std::u32string_view kSingleLines = U"─│┌┐└┘├┤┬┴┼";

class LineDrawingInTmux : public testing_support::InTemporaryDirectory {};

TEST_F(LineDrawingInTmux, TheSetsGlyphsShowAsThemselvesInTheCLocale) {
    std::string why_not;
    const std::optional<vt::TerminalDescription> described =
        terminal::read_description("tmux-256color", why_not);
    ASSERT_TRUE(described) << why_not;
    auto capabilities = std::make_shared<vt::Capabilities>();
    capabilities->terminal = *described;
    capabilities->glyphs = terminal::glyphs_for_codeset("ANSI_X3.4-1968", *described);

    // Each such glyph, with a plain letter after it, two cells a glyph.
    Screen screen;
    std::vector<std::uint8_t> placed;
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        if (!capabilities->glyphs.glyph(byte).line_drawing) continue;
        const int at = static_cast<int>(placed.size());
        const int row = 2 + at / 40;
        const int column = 1 + 2 * (at % 40);
        screen.cell(row, column) = Cell{byte, console::kNormalAttribute};
        screen.cell(row, column + 1) = Cell{'a', console::kNormalAttribute};
        placed.push_back(byte);
    }
    ASSERT_GE(placed.size(), 48u) << "the boxes, with the shade and the signs";
    std::string bytes;
    vt::ScreenUpdater updater(capabilities);
    updater.update(screen, console::CursorShape::Hidden, vt::TerminalSize{}, bytes);
    bytes += testing_support::drawn_way_out(*capabilities);
    write_file("drawn", bytes);

    TmuxOptions options;
    options.default_terminal = "tmux-256color";
    options.environment = {{"PATH", "/usr/bin:/bin"}, {"LANG", "C"}, {"LC_ALL", "C"}};
    options.directory = directory();
    options.script = "cat drawn; exec sleep 86400";
    TmuxScreen pane(options);
    const int last_row = 2 + static_cast<int>(placed.size() - 1) / 40;
    ASSERT_TRUE(pane.capture_until([&] { return pane.cell(last_row, 2).glyph == U'a'; },
                                   std::chrono::seconds(10)))
        << pane.dump();
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const int row = 2 + static_cast<int>(i) / 40;
        const int column = 1 + 2 * static_cast<int>(i % 40);
        const char32_t glyph = values::code_point_of(placed[i]);
        const char32_t shown = pane.cell(row, column).glyph;
        std::ostringstream trace;
        trace << "byte " << static_cast<int>(placed[i]) << " shown as U+" << std::hex
              << static_cast<std::uint32_t>(shown);
        SCOPED_TRACE(trace.str());
        if (kInTheSet.find(glyph) != std::u32string_view::npos) {
            EXPECT_EQ(shown, glyph);
        } else {
            EXPECT_NE(kSingleLines.find(shown), std::u32string_view::npos);
        }
        EXPECT_EQ(pane.cell(row, column + 1).glyph, U'a') << "the set switched off after it";
    }
}

}  // namespace
