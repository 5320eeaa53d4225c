// A real terminal emulator (libvterm) for the tty backend's tests: bytes
// in, and the cells, colours, cursor and the terminal's answers out,
// checked against the screen model.
#pragma once

#include <vterm.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "screen/screen.hpp"
#include "support/vterm_screen.hpp"
#include "values/code_page.hpp"
#include "vt/glyph_set.hpp"
#include "vt/screen_update.hpp"

namespace testing_support {

// What a byte shows as on a terminal drawn with `glyphs`: libvterm reads
// the line-drawing letters as the DEC set's glyphs (≤ and ≥ as their
// slanted forms ⩽ and ⩾), and other bytes as
// UTF-8 or ISO 8859-1.
inline char32_t shown_glyph(const vt::GlyphSet& glyphs, std::uint8_t byte) {
    if (glyphs.is_utf8()) return values::code_point_of(byte);
    const vt::GlyphSet::Glyph& glyph = glyphs.glyph(byte);
    const auto letter = static_cast<unsigned char>(glyph.text.at(0));
    if (!glyph.line_drawing) return letter;
    static constexpr std::string_view kLetters = "jklmnqtuvwxafgyz{}~";
    static constexpr char32_t kBoxes[] = {U'┘', U'┐', U'┌', U'└', U'┼', U'─', U'├',
                                          U'┤', U'┴', U'┬', U'│', U'▒', U'°', U'±',
                                          U'⩽', U'⩾', U'π', U'£', U'·'};
    const std::size_t at = kLetters.find(static_cast<char>(letter));
    return at == std::string_view::npos ? U'\0' : kBoxes[at];
}

class Emulator {
  public:
    // `utf8`: the terminal reads UTF-8, else each byte as an ISO 8859-1
    // character.
    explicit Emulator(vt::TerminalSize size, bool utf8 = true)
        : terminal_(size.rows, size.columns, utf8) {
        terminal_.on_answer = [this](std::string_view answer) {
            if (on_answer) on_answer(answer);
        };
        terminal_.on_damage = [this](VTermRect rect) {
            for (int row = rect.start_row; row < rect.end_row; ++row) damaged_rows.push_back(row);
        };
        terminal_.on_move = [this](VTermRect dest, VTermRect src) { moves.push_back({dest, src}); };
    }

    void feed(std::string_view bytes) { terminal_.feed(bytes); }
    void resize(vt::TerminalSize size) { terminal_.resize(size.rows, size.columns); }
    void clear_records() {
        damaged_rows.clear();
        moves.clear();
    }

    VTermScreenCell cell(int row, int column) const { return terminal_.cell(row, column); }
    console::Position cursor() const {
        const CursorPosition at = terminal_.cursor();
        return console::Position{at.row, at.column};
    }
    // The row's characters as UTF-8 (blanks for cells never written).
    std::string row_text(int row) const { return terminal_.row_text(row); }
    bool cursor_visible() const { return terminal_.cursor_visible(); }
    // The pen is the terminal's own: default colours, no bold or blinking.
    bool pen_is_default() const { return terminal_.pen_is_default(); }
    // libvterm's number for it: VTERM_PROP_CURSORSHAPE_...
    int cursor_shape() const { return static_cast<int>(terminal_.cursor_shape()); }
    bool alternate_screen() const { return terminal_.used_alternate_screen(); }

    // The first cell that does not show the model, described; empty when
    // all visible cells match and nothing outside 80 x 25 was written.
    std::string mismatch_with(const console::Screen& model) const {
        for (int row = 1; row <= terminal_.rows(); ++row)
            for (int column = 1; column <= terminal_.columns(); ++column) {
                const VTermScreenCell c = cell(row, column);
                // Spelled out only for a mismatch: this runs for every cell.
                const auto where = [row, column] {
                    return "row " + std::to_string(row) + " column " + std::to_string(column) +
                           ": ";
                };
                if (row > console::kRows || column > console::kColumns) {
                    if (c.chars[0] != 0) return where() + "written outside the screen";
                    continue;
                }
                const console::Cell& expected = model.cell(row, column);
                if (without_colours) {
                    if (const std::string wrong = uncoloured_mismatch(row, column, expected);
                        !wrong.empty())
                        return where() + wrong;
                    continue;
                }
                const int background = terminal_.pc_colour(c.bg, Layer::Background);
                if (!VTERM_COLOR_IS_INDEXED(&c.bg) || background == -1)
                    return where() + "background not an explicit colour";
                if (background != console::background_of(expected.attribute))
                    return where() + "background " + std::to_string(background);
                // The cell's own character, as VtermScreen::glyph reads it,
                // without asking libvterm for the cell a second time.
                const char32_t shown = c.chars[0] != 0 ? static_cast<char32_t>(c.chars[0]) : U' ';
                if (is_blank(expected.byte)) {
                    if (shown != U' ' && shown != 0xA0)
                        return where() + "not blank: U+" + std::to_string(shown);
                    continue;
                }
                if (shown != expected_glyph(expected.byte))
                    return where() + "glyph U+" + std::to_string(shown);
                const int foreground = terminal_.pc_colour(c.fg, Layer::Foreground);
                if (!VTERM_COLOR_IS_INDEXED(&c.fg) || foreground == -1)
                    return where() + "foreground not an explicit colour";
                if (foreground != console::foreground_of(expected.attribute))
                    return where() + "foreground " + std::to_string(foreground);
                if (static_cast<bool>(c.attrs.blink) != console::blinks(expected.attribute))
                    return where() + "blink";
                if (c.attrs.bold || c.attrs.underline || c.attrs.reverse)
                    return where() + "extra attributes";
            }
        return "";
    }

    // A terminal without colours: every cell in the terminal's own
    // colours, the bright foregrounds (8 to 15) bold where bright_in_bold.
    bool without_colours = false;
    bool bright_in_bold = false;

    // What a model byte shows as: its code page 437 glyph, unless a test
    // draws in another character set.
    std::function<char32_t(std::uint8_t)> expected_glyph = values::code_point_of;

    // Called with what the terminal answers (cursor reports, device
    // attributes), which a pty harness writes back to the program.
    std::function<void(std::string_view)> on_answer;

    std::vector<int> damaged_rows;  // 0-based, one entry per damaged row of a rectangle
    std::vector<std::pair<VTermRect, VTermRect>> moves;

  private:
    std::string uncoloured_mismatch(int row, int column, const console::Cell& expected) const {
        const VTermScreenCell c = cell(row, column);
        if (terminal_.pc_colour(c.bg, Layer::Background) != -1) return "background set";
        const char32_t shown = terminal_.glyph(row, column);
        if (is_blank(expected.byte))
            return shown == U' ' || shown == 0xA0 ? "" : "not blank: U+" + std::to_string(shown);
        if (shown != expected_glyph(expected.byte)) return "glyph U+" + std::to_string(shown);
        if (terminal_.pc_colour(c.fg, Layer::Foreground) != -1) return "foreground set";
        const bool bold = bright_in_bold && console::foreground_of(expected.attribute) >= 8;
        if (static_cast<bool>(c.attrs.bold) != bold) return "bold";
        if (static_cast<bool>(c.attrs.blink) != console::blinks(expected.attribute)) return "blink";
        if (c.attrs.underline || c.attrs.reverse) return "extra attributes";
        return "";
    }

    static bool is_blank(std::uint8_t byte) { return byte == ' ' || byte == 0x00 || byte == 0xFF; }

    VtermScreen terminal_;
};

}  // namespace testing_support
