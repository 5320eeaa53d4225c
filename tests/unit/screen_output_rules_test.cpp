// What the screen updater sends, read byte by byte, keeps to what every
// terminal of the name renders, for the descriptions of the terminals
// people run and every kind of locale set: no repeat after anything but
// ASCII, only line-drawing glyphs inside the line-drawing set, no erase
// or scroll over a background of the program's where the description
// lacks bce, and the terminal's own colours given back at the end, also
// after another program left its colours. The same bytes still make
// libvterm show the model.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/drawn_way_out.hpp"
#include "support/output_rules.hpp"
#include "terminal/locale_glyphs.hpp"
#include "terminal/read_description.hpp"
#include "unit/screen_changes.hpp"
#include "unit/vterm_emulator.hpp"
#include "values/code_page.hpp"
#include "vt/screen_update.hpp"

namespace {

using console::CursorShape;
using console::Screen;
using testing_support::Emulator;
using testing_support::OutputRules;
using testing_support::ScreenChanges;
using testing_support::shown_glyph;
using vt::ScreenUpdater;
using vt::TerminalSize;

OutputRules::Terminal rules_terminal(const vt::TerminalDescription& d, TerminalSize size) {
    OutputRules::Terminal t;
    t.rows = size.rows;
    t.columns = size.columns;
    t.erases_in_colour = d.erases_in_colour;
    for (const char glyph : d.line_drawing)
        if (glyph != 0) t.line_drawing_glyphs += glyph;
    return t;
}

TEST(ScreenOutputRulesTest, EveryTermAndLocaleGetsOnlyWhatItsTerminalsRender) {
    const char* terms[] = {"xterm-256color",  "tmux-256color", "screen",
                           "screen-256color", "linux",         "vt220"};
    const char* codesets[] = {"UTF-8", "ISO-8859-1", "ANSI_X3.4-1968"};
    const TerminalSize size{25, 80};
    for (const char* term : terms)
        for (const char* codeset : codesets) {
            SCOPED_TRACE(std::string("TERM=") + term + " in " + codeset);
            std::string why_not;
            const std::optional<vt::TerminalDescription> described =
                terminal::read_description(term, why_not);
            ASSERT_TRUE(described) << why_not;
            auto capabilities = std::make_shared<vt::Capabilities>();
            capabilities->terminal = *described;
            capabilities->glyphs = terminal::glyphs_for_codeset(codeset, *described);
            ScreenUpdater updater(capabilities);
            OutputRules rules(rules_terminal(*described, size));
            Emulator emulator(size, capabilities->glyphs.is_utf8());
            emulator.without_colours = !described->colours;
            emulator.bright_in_bold = described->bold;
            emulator.expected_glyph = [&capabilities](std::uint8_t byte) {
                return shown_glyph(capabilities->glyphs, byte);
            };
            const auto send = [&](const std::string& bytes) {
                rules.feed(bytes);
                emulator.feed(bytes);
            };
            ScreenChanges changes(42);
            Screen screen;
            for (int step = 0; step < 200; ++step) {
                if (step % 50 == 25) {
                    // A hand-off: another program leaves its own colours
                    // set, and the screen is taken as shown.
                    std::string given_back;
                    updater.update(screen, CursorShape::Underline, size, given_back);
                    given_back += testing_support::drawn_way_out(*capabilities);
                    send(given_back);
                    send("\x1b[36;41m");
                    updater.forget_modes();
                    updater.assume_shown(screen, std::nullopt, size);
                }
                for (int n = step % 4; n >= 0; --n) changes.change(screen);
                std::string bytes;
                updater.update(screen, changes.shape(), size, bytes);
                send(bytes);
                ASSERT_EQ(rules.broken(), "")
                    << "after step " << step << " in " << testing::PrintToString(bytes);
                ASSERT_EQ(emulator.mismatch_with(screen), "") << "after step " << step;
            }
            const std::string end = testing_support::drawn_way_out(*capabilities);
            send(end);
            EXPECT_EQ(rules.broken(), "");
            EXPECT_TRUE(rules.colours_are_default()) << testing::PrintToString(end);
        }
}

}  // namespace
