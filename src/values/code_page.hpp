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

// The byte whose glyph is the code point, if code page 437 has one.
std::optional<std::uint8_t> byte_of(char32_t code_point);

}  // namespace values
