// Code page 437: the glyph of every byte as UTF-8, and the way back from a
// Unicode code point to its byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace values {

// The glyph of a code page 437 byte in UTF-8. Byte 0 shows as a space and
// byte 255 as a no-break space, both blank.
std::string_view glyph_utf8(std::uint8_t byte);

char32_t code_point_of(std::uint8_t byte);

// Space, byte 0 and byte 255 all show as a blank cell.
constexpr bool is_blank_glyph(std::uint8_t byte) {
    return byte == ' ' || byte == 0x00 || byte == 0xFF;
}

// The byte whose glyph is the code point, if code page 437 has one.
std::optional<std::uint8_t> byte_of(char32_t code_point);

}  // namespace values
