// Random screens through the screen updater into libvterm: after every
// update the emulator shows the model cell for cell, with the cursor where
// the model has it; the bytes keep to what every terminal of the name
// renders (tests/support/output_rules); and the end gives the terminal's
// own colours back. The input picks the terminal's kind, its locale's set,
// its size and the run's few colours, then a list of changes, updates and
// hand-offs.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "fuzz/fuzz_check.hpp"
#include "screen/screen.hpp"
#include "support/output_rules.hpp"
#include "unit/vterm_emulator.hpp"
#include "values/code_page.hpp"
#include "vt/glyph_set.hpp"
#include "vt/screen_update.hpp"

namespace {

class Input {
  public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    int next(int low, int high) {
        const int byte = at_ < size_ ? data_[at_++] : 0;
        return low + byte % (high - low + 1);
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The kinds of terminal descriptions the program meets: xterm's, one
// without bce, repeat or erasing a stretch (GNU screen, tmux), and one
// with nothing but cursor addressing, colours and erasing to the row's end
// and its line-drawing set in G1.
vt::TerminalDescription description(int kind) {
    vt::TerminalDescription d = vt::TerminalDescription::xterm();
    if (kind >= 1) {
        d.erases_in_colour = false;
        d.repeats = false;
        d.erases_characters = false;
        d.autowrap_switch = false;
        d.enable_line_drawing = "\x1b(B\x1b)0";
        d.start_line_drawing = "\x0e";
        d.end_line_drawing = "\x0f";
    }
    if (kind >= 2) {
        d.scroll_region = false;
        d.erases_to_row_start = false;
        d.cursor_shapes = false;
        d.cursor_shape_reset.clear();
        d.erases_in_colour = true;
    }
    return d;
}

// ISO 8859-1 without iconv: the code page 437 glyphs below U+0100.
vt::GlyphSet latin1(const vt::TerminalDescription& d) {
    vt::GlyphSet::LocaleSet set;
    for (int b = 0; b < 256; ++b) {
        const char32_t code_point = values::code_point_of(static_cast<std::uint8_t>(b));
        if (code_point >= 0x20 && code_point < 0x100 && (code_point < 0x7F || code_point >= 0xA0))
            set.text_of_glyph[static_cast<std::size_t>(b)] =
                std::string(1, static_cast<char>(code_point));
        if (b >= 0xA0)
            set.utf8_of_byte[static_cast<std::size_t>(b)] = std::string{
                static_cast<char>(0xC0 | (b >> 6)), static_cast<char>(0x80 | (b & 0x3F))};
    }
    return vt::GlyphSet::single_byte(set, d);
}

// Updates (and hand-offs) one run checks before its end: each costs a few
// passes over the screen, and short runs let the fuzzer try many more
// histories a second.
constexpr int kMostUpdates = 4;

// The colours one run draws in: a screen of the program's holds a few, and
// the updater's search by colour grows with their number.
class Palette {
  public:
    explicit Palette(Input& in) : size_(static_cast<std::size_t>(in.next(1, kMostColours))) {
        for (std::size_t i = 0; i < size_; ++i)
            colours_[i] = static_cast<console::Attribute>(in.next(0, 255));
    }
    console::Attribute pick(Input& in) const {
        return colours_[static_cast<std::size_t>(in.next(0, static_cast<int>(size_) - 1))];
    }

  private:
    static constexpr int kMostColours = 8;
    std::size_t size_;
    std::array<console::Attribute, kMostColours> colours_{};
};

// The terminal of a kind, in a UTF-8 locale or a Latin-1 one: the same
// for every run that picks it, so made once.
std::shared_ptr<const vt::Capabilities> capabilities_of(int kind, bool latin1_locale) {
    static std::array<std::shared_ptr<const vt::Capabilities>, 6> made;
    std::shared_ptr<const vt::Capabilities>& entry =
        made[static_cast<std::size_t>(kind * 2 + (latin1_locale ? 1 : 0))];
    if (!entry) {
        auto capabilities = std::make_shared<vt::Capabilities>();
        capabilities->terminal = description(kind);
        if (latin1_locale) capabilities->glyphs = latin1(capabilities->terminal);
        entry = std::move(capabilities);
    }
    return entry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    const int kind = in.next(0, 2);
    const std::shared_ptr<const vt::Capabilities> capabilities =
        capabilities_of(kind, in.next(0, 1) == 1);
    const vt::TerminalSize sizes[] = {{25, 80}, {24, 80}, {30, 100}, {20, 60}};
    const vt::TerminalSize terminal_size = sizes[in.next(0, 3)];
    const Palette palette(in);

    vt::ScreenUpdater updater(capabilities);
    testing_support::Emulator emulator(terminal_size, capabilities->glyphs.is_utf8());
    emulator.expected_glyph = [&capabilities](std::uint8_t byte) {
        return testing_support::shown_glyph(capabilities->glyphs, byte);
    };
    testing_support::OutputRules::Terminal rules_terminal;
    rules_terminal.rows = terminal_size.rows;
    rules_terminal.columns = terminal_size.columns;
    rules_terminal.erases_in_colour = capabilities->terminal.erases_in_colour;
    for (const char glyph : capabilities->terminal.line_drawing)
        if (glyph != 0) rules_terminal.line_drawing_glyphs += glyph;
    testing_support::OutputRules rules(rules_terminal);
    const auto send = [&](const std::string& bytes) {
        rules.feed(bytes);
        emulator.feed(bytes);
    };

    console::Screen screen;
    int updates = 0;
    while (!in.empty() && updates < kMostUpdates) {
        switch (in.next(0, 7)) {
            case 0:
            case 1: {  // a run of one cell
                const int row = in.next(1, console::kRows);
                const int first = in.next(1, console::kColumns);
                const int last = std::min(console::kColumns, first + in.next(0, 79));
                const console::Cell cell{static_cast<std::uint8_t>(in.next(0, 255)),
                                         palette.pick(in)};
                for (int column = first; column <= last; ++column) screen.cell(row, column) = cell;
                break;
            }
            case 2: {  // a few cells of their own
                const int row = in.next(1, console::kRows);
                int column = in.next(1, console::kColumns);
                for (int n = in.next(1, 8); n > 0 && column <= console::kColumns; --n, ++column)
                    screen.cell(row, column) =
                        console::Cell{static_cast<std::uint8_t>(in.next(0, 255)), palette.pick(in)};
                break;
            }
            case 3: {
                const int first = in.next(1, console::kRows);
                const int last = std::min(console::kRows, first + in.next(0, 3));
                console::blank_rows(screen, first, last, palette.pick(in));
                break;
            }
            case 4:
                for (int n = in.next(1, 3); n > 0; --n)
                    console::scroll_rows(screen, palette.pick(in));
                break;
            case 5:
                screen.cursor =
                    console::Position{in.next(1, console::kRows), in.next(1, console::kFullColumn)};
                break;
            case 6: {  // a hand-off: another program leaves colours set
                std::string bytes;
                updater.update(screen, console::CursorShape::Underline, terminal_size, bytes);
                updater.give_back(bytes);
                send(bytes);
                FUZZ_CHECK(rules.colours_are_default());
                send("\x1b[" + std::to_string(30 + in.next(0, 7)) + ";" +
                     std::to_string(40 + in.next(0, 7)) + "m");
                ++updates;
                updater.forget_modes();
                updater.assume_shown(screen, std::nullopt, terminal_size);
                break;
            }
            default: {
                std::string bytes;
                updater.update(screen, static_cast<console::CursorShape>(in.next(0, 2)),
                               terminal_size, bytes);
                send(bytes);
                ++updates;
                FUZZ_CHECK(rules.broken().empty());
                const std::string mismatch = emulator.mismatch_with(screen);
                if (!mismatch.empty()) std::fprintf(stderr, "%s\n", mismatch.c_str());
                FUZZ_CHECK(mismatch.empty());
                const console::Position expected{
                    std::min({screen.cursor.row, terminal_size.rows, console::kRows}),
                    std::min({screen.cursor.column, terminal_size.columns, console::kColumns})};
                FUZZ_CHECK(emulator.cursor() == expected);
                break;
            }
        }
    }
    std::string bytes;
    updater.update(screen, console::CursorShape::Underline, terminal_size, bytes);
    updater.give_back(bytes);
    send(bytes);
    FUZZ_CHECK(rules.broken().empty());
    FUZZ_CHECK(rules.colours_are_default());
    return 0;
}
