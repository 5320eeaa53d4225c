// How each code page 437 byte goes out to the terminal, and which byte a
// typed character is, in the locale's character set. In a UTF-8 locale
// every byte has its Unicode glyph. Elsewhere the box glyphs go through
// the terminal's line-drawing set, the rest through iconv into the locale's
// set, and a byte the set lacks as a fixed stand-in. The screen model, the
// files and what other programs receive stay code page 437 whatever this
// says.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vt/terminal_description.hpp"

namespace vt {

// What a byte the locale's set has no character for shows as.
inline constexpr char kStandIn = '?';

class GlyphSet {
  public:
    struct Glyph {
        std::string text;           // the bytes to send
        bool line_drawing = false;  // sent inside the line-drawing set
    };

    // Every byte as its UTF-8 glyph; typed characters read as UTF-8.
    static GlyphSet utf8();
    // For the locale's character set `codeset` (nl_langinfo(CODESET)),
    // with the line-drawing set of `terminal`. UTF-8 gives utf8().
    static GlyphSet for_codeset(std::string_view codeset, const TerminalDescription& terminal);

    bool is_utf8() const { return utf8_; }
    const Glyph& glyph(std::uint8_t byte) const { return glyphs_[byte]; }
    // The line-drawing set is the DEC one: letters and signs below 0x5F
    // look the same in it, so they need no switch out of it.
    bool line_drawing_keeps_ascii() const { return line_drawing_keeps_ascii_; }

    // The code page 437 byte of a typed byte (0x80 and above) in a
    // single-byte locale set; nothing when code page 437 lacks the
    // character. Only for sets other than UTF-8.
    std::optional<std::uint8_t> typed_byte(std::uint8_t locale_byte) const {
        return typed_[locale_byte];
    }

  private:
    bool utf8_ = true;
    bool line_drawing_keeps_ascii_ = false;
    std::array<Glyph, 256> glyphs_;
    std::array<std::optional<std::uint8_t>, 256> typed_;
};

// The locale's character set (after setlocale(LC_CTYPE, "")).
std::string locale_codeset();

}  // namespace vt
