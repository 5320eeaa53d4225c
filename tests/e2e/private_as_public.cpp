#include "e2e/private_as_public.hpp"

namespace e2e {
namespace {

bool is_final_byte(char c) {
    return c >= 0x40 && c <= 0x7e;
}

}  // namespace

// One whole CSI sequence, "ESC [ ... final", as such a terminal reads it.
std::string PrivateAsPublic::as_read(std::string sequence) {
    const char final_byte = sequence.back();
    if (sequence == "\x1b[?25h" || sequence == "\x1b[?25l") cursor_shown_ = final_byte == 'h';
    if (sequence.ends_with(" q")) cursor_shape_ = sequence;
    if (sequence.size() > 3 && sequence[2] == '?' && final_byte != 'h' && final_byte != 'l' &&
        final_byte != 'c')
        sequence.erase(2, 1);
    // Parameters only (digits and ';'): the public restore of the cursor.
    if (final_byte == 'u' && sequence.find_first_not_of("0123456789;", 2) == sequence.size() - 1)
        return "\x1b"
               "8" +
               std::string(cursor_shown_ ? "\x1b[?25h" : "\x1b[?25l") + cursor_shape_;
    return sequence;
}

std::string PrivateAsPublic::feed(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        if (pending_.empty()) {
            if (c == '\x1b') {
                pending_ = c;
            } else {
                out += c;
            }
            continue;
        }
        pending_ += c;
        if (pending_.size() == 2) {
            // Not a CSI: passes as it is.
            if (c != '[') {
                out += pending_;
                pending_.clear();
            }
            continue;
        }
        if (is_final_byte(c)) {
            out += as_read(pending_);
            pending_.clear();
        }
    }
    return out;
}

}  // namespace e2e
