/*
 * Converts between code points and UTF-8 by plain bit arithmetic, without checking that the input
 * is well formed.
 */
#include "support/utf8_text.hpp"

namespace testing_support {

std::string utf8(char32_t c) {
    if (c < 0x80) return std::string(1, static_cast<char>(c));
    // The lead byte marks how many continuation bytes follow, six bits each.
    const int continuations = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    // The cast keeps the low eight bits. U+00E9 has one continuation, so the lead is 0xC0 | 3 =
    // 0xC3 and the next byte 0x80 | 0x29 = 0xA9.
    std::string out(1,
                    static_cast<char>((0xFF << (7 - continuations)) | (c >> (6 * continuations))));
    for (int k = continuations - 1; k >= 0; --k)
        out += static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3F));
    return out;
}

std::u32string code_points(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1   ? lead
                     : length == 2 ? lead & 0x1F
                     : length == 3 ? lead & 0x0F
                                   : lead & 0x07;
        // E2 94 80 starts as 2, becomes 0x94 and then 0x2500. The bound keeps a sequence cut off
        // at the end from reading past the text.
        for (int k = 1; k < length && i + static_cast<std::size_t>(k) < text.size(); ++k)
            c = (c << 6) |
                (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
        out += c;
        i += static_cast<std::size_t>(length);
    }
    return out;
}

}  // namespace testing_support
