// How each code page 437 byte goes out to the terminal, and which byte a
// typed character is, in the locale's character set. In a UTF-8 locale
// every byte has its Unicode glyph. Elsewhere the box glyphs go through
// the terminal's line-drawing set, the rest as the locale's set writes
// them; a byte the set lacks goes through the line-drawing set where that
// has it (▒ ≤ ≥ π · £ ° ±), else as a fixed stand-in. The screen model, the
// files and what other programs receive stay code page 437 whatever this
// says. What the locale's set has is found by the tty runtime
// (terminal/locale_glyphs); this is only the tables.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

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

    // A single-byte locale set, as it converts to and from UTF-8: each
    // code page 437 byte's glyph in the set's bytes, and each byte of the
    // set as UTF-8; nothing where it has no such character.
    struct LocaleSet {
        std::array<std::optional<std::string>, 256> text_of_glyph;
        std::array<std::optional<std::string>, 256> utf8_of_byte;
    };

    // Every byte as its UTF-8 glyph; typed characters read as UTF-8.
    static GlyphSet utf8();
    // For a single-byte locale set, with the line-drawing set of
    // `terminal` for the box glyphs it has.
    static GlyphSet single_byte(const LocaleSet& locale, const TerminalDescription& terminal);

    bool is_utf8() const { return utf8_; }
    const Glyph& glyph(std::uint8_t byte) const { return glyphs_[byte]; }

    // The code page 437 byte of a typed byte (0x80 and above) in a
    // single-byte locale set; nothing when code page 437 lacks the
    // character. Only for sets other than UTF-8.
    std::optional<std::uint8_t> typed_byte(std::uint8_t locale_byte) const {
        return typed_[locale_byte];
    }

  private:
    bool utf8_ = true;
    std::array<Glyph, 256> glyphs_;
    std::array<std::optional<std::uint8_t>, 256> typed_;
};

}  // namespace vt
