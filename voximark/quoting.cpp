// Spelling out control and non-ASCII bytes.

#include "voximark/quoting.hpp"

#include <array>

namespace voximark {

namespace {

// Spells out bytes that would disturb a terminal or a report line. printable and quoted both pass
// their text through append_escaped one character at a time, and differ only in the surrounding
// quotes and the in_quotes flag.
void append_escaped(std::string& out, char c, bool in_quotes) {
    // Plain char may be signed, which would make bytes from 0x80 up negative and break the range
    // test and the table index. Byte 0xE9 takes digits 14 and 9 and becomes \xE9.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
        case '\r':
            out += "\\r";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            break;
    }
    if (in_quotes && (c == '"' || c == '\\')) {
        out += '\\';
        out += c;
    } else if (byte < 0x20 || byte >= 0x7f) {
        static constexpr std::array<char, 16> kHex{'0', '1', '2', '3', '4', '5', '6', '7',
                                                   '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 0x0f];
    } else {
        out += c;
    }
}

}  // namespace

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) append_escaped(out, c, false);
    return out;
}

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) append_escaped(out, c, true);
    out += '"';
    return out;
}

}  // namespace voximark
