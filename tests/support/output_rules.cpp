/*
 * Walks the output byte by byte through a small state machine: plain bytes are printed or act as
 * controls, and escape sequences are collected until their last byte and then applied. The
 * handlers keep the cursor, scroll region, character sets and colours up to date, and call fail()
 * or fills() where a rule depends on that state. Parser state is kept between calls of feed(), so
 * a sequence may be split across two of them.
 */
#include "support/output_rules.hpp"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace testing_support {

OutputRules::OutputRules(Terminal terminal) : terminal_(std::move(terminal)) {
    bottom_ = terminal_.rows;
}

void OutputRules::feed(std::string_view bytes) {
    for (const char c : bytes) {
        // The offset moves on after the byte is judged, so a message names the offending byte,
        // counted from 0.
        take(static_cast<unsigned char>(c));
        ++offset_;
    }
}

void OutputRules::fail(const std::string& why) {
    if (broken_.empty()) broken_ = "byte " + std::to_string(offset_) + ": " + why;
}

int OutputRules::parameter(std::size_t index, int fallback) const {
    // Starting with one empty field makes an empty parameter string behave like an omitted
    // parameter. For "5;;7", index 1 gives the fallback, but a written 0 is returned as 0 and is
    // for the caller to handle.
    std::vector<std::string> fields(1);
    for (const char c : parameters_) {
        if (c == ';') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    if (index >= fields.size() || fields[index].empty()) return fallback;
    return std::atoi(fields[index].c_str());
}

void OutputRules::take(unsigned char byte) {
    switch (state_) {
        case State::Ground:
            if (byte == 0x1b) {
                state_ = State::Escape;
            } else if (byte < 0x20 || byte == 0x7f) {
                control(byte);
            } else {
                print(byte);
            }
            return;
        case State::Escape:
            // ESC [ must leave the flag alone, as it may begin the repeat itself; csi_final() uses
            // it up. Other escapes end the chance of a repeat.
            if (byte != '[') repeatable_ = false;
            if (byte == '[') {
                state_ = State::Csi;
                parameters_.clear();
                intermediates_.clear();
            } else if (byte == '(' || byte == ')') {
                charset_slot_ = static_cast<char>(byte);
                state_ = State::EscapeCharset;
            } else {
                escape_final(byte);
                state_ = State::Ground;
            }
            return;
        case State::EscapeCharset:
            (charset_slot_ == '(' ? g0_line_drawing_ : g1_line_drawing_) = byte == '0';
            state_ = State::Ground;
            return;
        case State::Csi:
            if (byte >= 0x40 && byte <= 0x7e) {
                csi_final(byte);
                state_ = State::Ground;
            } else if (byte >= 0x30 && byte <= 0x3f) {
                parameters_ += static_cast<char>(byte);
            } else {
                intermediates_ += static_cast<char>(byte);
            }
            return;
    }
}

void OutputRules::print(unsigned char byte) {
    if (line_drawing_on() && (byte >= 0x80 || terminal_.line_drawing_glyphs.find(
                                                  static_cast<char>(byte)) == std::string::npos))
        fail("byte " + std::to_string(byte) + " inside the line-drawing set");
    // Only the first byte of a UTF-8 character moves the cursor: for E2 94 80 the first sets
    // utf8_left_ to 2, and the next two return here.
    if (byte >= 0x80 && byte < 0xC0 && utf8_left_ > 0) {
        --utf8_left_;  // the rest of a character already counted
        return;
    }
    utf8_left_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    repeatable_ = byte < 0x80 && !line_drawing_on();
    // Printing in the last column leaves the cursor there, and the wrap waits for the next
    // character. With 80 columns, character 80 causes no scroll on the bottom row, but character
    // 81 goes through line_feed() and may.
    if (wrap_pending_ && autowrap_) {
        wrap_pending_ = false;
        column_ = 1;
        line_feed();
    }
    if (column_ < terminal_.columns) {
        ++column_;
    } else {
        wrap_pending_ = true;
    }
}

void OutputRules::control(unsigned char byte) {
    repeatable_ = false;
    switch (byte) {
        case '\r':
            column_ = 1;
            wrap_pending_ = false;
            break;
        case '\n':
            line_feed();
            wrap_pending_ = false;
            break;
        case '\b':
            column_ = std::max(1, column_ - 1);
            wrap_pending_ = false;
            break;
        case 0x0e:
            shifted_out_ = true;
            break;
        case 0x0f:
            shifted_out_ = false;
            break;
        default:
            break;
    }
}

void OutputRules::line_feed() {
    // The row is unknown until a sequence sets it, and a guess could report a scroll that never
    // happens.
    if (!row_) return;
    // Only the bottom margin scrolls. With a region of rows 5 to 20, a feed on row 20 scrolls, and
    // one on row 22 moves to row 23.
    if (*row_ == bottom_) {
        fills("a scroll");
    } else if (*row_ < terminal_.rows) {
        ++*row_;
    }
}

void OutputRules::fills(const char* what) {
    if (!terminal_.erases_in_colour && !background_default_)
        fail(std::string(what) + " over a background not the terminal's own, without bce");
}

void OutputRules::escape_final(unsigned char byte) {
    if (byte == '7') {
        saved_row_ = row_;
        saved_column_ = column_;
    } else if (byte == '8') {
        row_ = saved_row_;
        column_ = saved_column_;
        wrap_pending_ = false;
    } else if (byte == 'c') {
        *this = OutputRules(terminal_);
    }
}

void OutputRules::csi_final(unsigned char byte) {
    // Read before it is cleared, so a second repeat straight after the first is refused as well.
    const bool was_repeatable = repeatable_;
    repeatable_ = false;
    if (!intermediates_.empty()) return;  // cursor shapes and the like
    // Private sequences must not reach the switch: ESC [ > 4 ; 1 m would be read as colour codes,
    // with ">4" turned into 0, a colour reset.
    if (!parameters_.empty() && (parameters_[0] == '?' || parameters_[0] == '>' ||
                                 parameters_[0] == '<' || parameters_[0] == '=')) {
        if (parameters_ == "?7l") autowrap_ = false;
        if (parameters_ == "?7h") autowrap_ = true;
        return;
    }
    const int n = std::max(1, parameter(0, 1));
    const auto clamp_row = [this](int r) { return std::clamp(r, 1, terminal_.rows); };
    switch (byte) {
        case 'b':
            if (!was_repeatable)
                fail("a repeat not right after an ASCII character outside the line-drawing set");
            break;
        case 'm':
            select_graphic_rendition();
            break;
        case 'H':
        case 'f':
            row_ = clamp_row(parameter(0, 1) == 0 ? 1 : parameter(0, 1));
            column_ = std::clamp(parameter(1, 1) == 0 ? 1 : parameter(1, 1), 1, terminal_.columns);
            break;
        case 'A':
            // A move up stops at the top margin only when it starts on or below it. With top_ at
            // 5, nine up from row 7 ends on row 5, but from row 3 on row 1.
            if (row_) row_ = std::max(*row_ >= top_ ? top_ : 1, *row_ - n);
            break;
        case 'B':
            if (row_) row_ = std::min(*row_ <= bottom_ ? bottom_ : terminal_.rows, *row_ + n);
            break;
        case 'C':
            column_ = std::min(terminal_.columns, column_ + n);
            break;
        case 'D':
            column_ = std::max(1, column_ - n);
            break;
        case 'G':
            column_ = std::clamp(n, 1, terminal_.columns);
            break;
        case 'd':
            row_ = clamp_row(n);
            break;
        case 'r':
            top_ = std::max(1, parameter(0, 1));
            bottom_ = parameter(1, terminal_.rows);
            if (bottom_ == 0 || bottom_ > terminal_.rows) bottom_ = terminal_.rows;
            // Setting a region homes the cursor, which also makes an unknown row known.
            row_ = 1;
            column_ = 1;
            break;
        case 'X':
            fills("an erase of characters (ECH)");
            break;
        case 'K':
            fills("an erase in the row (EL)");
            break;
        case 'J':
            fills("a clear (ED)");
            break;
        case 'S':
        case 'T':
        case 'L':
        case 'M':
            fills("a scroll (SU, SD, IL, DL)");
            break;
        default:
            break;
    }
    wrap_pending_ = false;
}

void OutputRules::select_graphic_rendition() {
    std::vector<int> codes;
    std::string field;
    // The added semicolon closes the last field, so an empty list gives one code 0, the reset that
    // ESC [ m stands for.
    for (const char c : parameters_ + ";") {
        if (c == ';' || c == ':') {
            codes.push_back(field.empty() ? 0 : std::atoi(field.c_str()));
            field.clear();
        } else {
            field += c;
        }
    }
    // Codes are applied in turn, and those that belong to an extended colour are skipped: in
    // 38;5;44 the index jumps past 5 and 44, or else 44 would count as a background colour.
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const int code = codes[i];
        if (code == 0) {
            foreground_default_ = background_default_ = true;
        } else if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97)) {
            foreground_default_ = false;
        } else if (code == 39) {
            foreground_default_ = true;
        } else if ((code >= 40 && code <= 47) || (code >= 100 && code <= 107)) {
            background_default_ = false;
        } else if (code == 49) {
            background_default_ = true;
        } else if (code == 38 || code == 48) {
            (code == 38 ? foreground_default_ : background_default_) = false;
            // 5;n or 2;r;g;b follow
            if (i + 1 < codes.size()) i += codes[i + 1] == 5 ? 2 : 4;
        }
    }
}

}  // namespace testing_support
