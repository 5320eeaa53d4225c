// A real terminal emulator (libvterm) for the tty backend's tests: bytes
// in, and the cells, colours, cursor and the terminal's answers out,
// checked against the screen model.
#pragma once

#include <vterm.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/code_page.hpp"
#include "console/screen.hpp"
#include "console/screen_update.hpp"

namespace testing_support {

class Emulator {
  public:
    explicit Emulator(console::TerminalSize size) : size_(size) {
        vt_ = vterm_new(size.rows, size.columns);
        vterm_set_utf8(vt_, 1);
        vterm_output_set_callback(
            vt_,
            [](const char* bytes, std::size_t length, void* user) {
                auto* self = static_cast<Emulator*>(user);
                if (self->on_answer) self->on_answer(std::string_view(bytes, length));
            },
            this);
        screen_ = vterm_obtain_screen(vt_);
        callbacks_.damage = [](VTermRect rect, void* user) {
            auto* self = static_cast<Emulator*>(user);
            for (int row = rect.start_row; row < rect.end_row; ++row)
                self->damaged_rows.push_back(row);
            return 1;
        };
        callbacks_.moverect = [](VTermRect dest, VTermRect src, void* user) {
            // Taken as handled, so that moved cells do not count as damage.
            static_cast<Emulator*>(user)->moves.push_back({dest, src});
            return 1;
        };
        callbacks_.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
            auto* self = static_cast<Emulator*>(user);
            if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible = value->boolean;
            if (prop == VTERM_PROP_CURSORSHAPE) self->cursor_shape = value->number;
            if (prop == VTERM_PROP_ALTSCREEN && value->boolean) self->alternate_screen = true;
            return 1;
        };
        vterm_screen_set_callbacks(screen_, &callbacks_, this);
        vterm_screen_enable_altscreen(screen_, 1);
        vterm_screen_reset(screen_, 1);
        clear_records();
    }
    ~Emulator() { vterm_free(vt_); }
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    // Bytes as they come from a pty read. A UTF-8 character split between
    // two reads is held back until it is whole: libvterm would garble it.
    void feed(std::string_view bytes) {
        pending_.append(bytes);
        std::size_t whole = pending_.size();
        for (std::size_t back = 1; back <= 3 && back <= pending_.size(); ++back) {
            const auto byte = static_cast<unsigned char>(pending_[pending_.size() - back]);
            if ((byte & 0xC0) == 0x80) continue;
            const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
            if (length > back) whole = pending_.size() - back;
            break;
        }
        vterm_input_write(vt_, pending_.data(), whole);
        vterm_screen_flush_damage(screen_);
        pending_.erase(0, whole);
    }
    void resize(console::TerminalSize size) {
        size_ = size;
        vterm_set_size(vt_, size.rows, size.columns);
    }
    void clear_records() {
        damaged_rows.clear();
        moves.clear();
    }

    VTermScreenCell cell(int row, int column) const {  // 1-based
        VTermScreenCell c;
        vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &c);
        return c;
    }
    console::Position cursor() const {
        VTermPos pos;
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
        return console::Position{pos.row + 1, pos.col + 1};
    }
    // The row's characters as UTF-8 (blanks for cells never written).
    std::string row_text(int row) const {
        std::string text;
        for (int column = 1; column <= size_.columns; ++column) {
            const char32_t c = cell(row, column).chars[0];
            append_utf8(c == 0 ? U' ' : c, text);
        }
        return text;
    }

    // The first cell that does not show the model, described; empty when
    // all visible cells match and nothing outside 80 x 25 was written.
    std::string mismatch_with(const console::Screen& model) const {
        for (int row = 1; row <= size_.rows; ++row)
            for (int column = 1; column <= size_.columns; ++column) {
                const VTermScreenCell c = cell(row, column);
                std::ostringstream where;
                where << "row " << row << " column " << column << ": ";
                if (row > console::kRows || column > console::kColumns) {
                    if (c.chars[0] != 0) return where.str() + "written outside the screen";
                    continue;
                }
                const console::Cell& expected = model.cell(row, column);
                if (!VTERM_COLOR_IS_INDEXED(&c.bg) || VTERM_COLOR_IS_DEFAULT_BG(&c.bg))
                    return where.str() + "background not an explicit colour";
                if (c.bg.indexed.idx != kAnsiColour[console::background_of(expected.attribute)])
                    return where.str() + "background " + std::to_string(c.bg.indexed.idx);
                const char32_t shown = c.chars[0] == 0 ? U' ' : c.chars[0];
                if (is_blank(expected.byte)) {
                    if (shown != U' ' && shown != 0xA0)
                        return where.str() + "not blank: U+" + std::to_string(shown);
                    continue;
                }
                if (shown != console::code_point_of(expected.byte))
                    return where.str() + "glyph U+" + std::to_string(shown);
                const int f = console::foreground_of(expected.attribute);
                if (!VTERM_COLOR_IS_INDEXED(&c.fg) || VTERM_COLOR_IS_DEFAULT_FG(&c.fg))
                    return where.str() + "foreground not an explicit colour";
                if (c.fg.indexed.idx != (f & 8) + kAnsiColour[f & 7])
                    return where.str() + "foreground " + std::to_string(c.fg.indexed.idx);
                if (static_cast<bool>(c.attrs.blink) != console::blinks(expected.attribute))
                    return where.str() + "blink";
                if (c.attrs.bold || c.attrs.underline || c.attrs.reverse)
                    return where.str() + "extra attributes";
            }
        return "";
    }

    // Called with what the terminal answers (cursor reports, device
    // attributes), which a pty harness writes back to the program.
    std::function<void(std::string_view)> on_answer;

    int cursor_visible = -1;
    int cursor_shape = -1;
    bool alternate_screen = false;
    std::vector<int> damaged_rows;  // 0-based, one entry per damaged row of a rectangle
    std::vector<std::pair<VTermRect, VTermRect>> moves;

  private:
    static constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

    static bool is_blank(std::uint8_t byte) { return byte == ' ' || byte == 0x00 || byte == 0xFF; }
    static void append_utf8(char32_t c, std::string& out) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    console::TerminalSize size_;
    std::string pending_;
    VTerm* vt_;
    VTermScreen* screen_;
    VTermScreenCallbacks callbacks_{};
};

}  // namespace testing_support
