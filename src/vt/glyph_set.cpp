#include "vt/glyph_set.hpp"

#include <string_view>

#include "values/code_page.hpp"

namespace vt {
namespace {

// The VT100 line-drawing letter for each code page 437 box glyph; the
// double and mixed lines, which the set does not have, as their single
// line.
char line_drawing_letter(std::uint8_t byte) {
    static constexpr std::string_view kFromB3 =
        "xuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl";  // 0xB3 to 0xDA
    if (byte >= 0xB3 && byte <= 0xDA) return kFromB3[byte - 0xB3];
    return 0;
}

// The VT100 line-drawing letter of the other glyphs the set holds, which
// go through it only where the locale's set lacks them.
char other_line_drawing_letter(std::uint8_t byte) {
    switch (values::code_point_of(byte)) {
        case U'\u2592':  // ▒
            return 'a';
        case U'\u2264':  // ≤
            return 'y';
        case U'\u2265':  // ≥
            return 'z';
        case U'\u03c0':  // π
            return '{';
        case U'\u00b7':  // ·
            return '~';
        case U'\u00a3':  // £
            return '}';
        case U'\u00b0':  // °
            return 'f';
        case U'\u00b1':  // ±
            return 'g';
        default:
            return 0;
    }
}

// The terminal's glyph in its line-drawing set for a VT100 letter, or 0.
char in_line_drawing(const TerminalDescription& terminal, char letter) {
    if (letter == 0 || terminal.start_line_drawing.empty()) return 0;
    return terminal.line_drawing[static_cast<unsigned char>(letter)];
}

// What a box glyph shows as where neither the line-drawing set nor the
// locale's set has it.
char box_stand_in(char letter) {
    switch (letter) {
        case 'q':
            return '-';
        case 'x':
            return '|';
        default:
            return '+';
    }
}

// The one character of a UTF-8 text of two or three bytes; nothing for
// any other text.
std::optional<char32_t> single_code_point(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead >= 0xC0 && lead < 0xE0 && text.size() == 2)
        return ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(text[1]) & 0x3Fu);
    if (lead >= 0xE0 && lead < 0xF0 && text.size() == 3)
        return ((lead & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[1]) & 0x3Fu) << 6) |
               (static_cast<unsigned char>(text[2]) & 0x3Fu);
    return std::nullopt;
}

}  // namespace

GlyphSet GlyphSet::utf8() {
    GlyphSet set;
    for (int byte = 0; byte < 256; ++byte)
        set.glyphs_[byte] =
            Glyph{std::string(values::glyph_utf8(static_cast<std::uint8_t>(byte))), false};
    return set;
}

GlyphSet GlyphSet::single_byte(const LocaleSet& locale, const TerminalDescription& terminal) {
    GlyphSet set;
    set.utf8_ = false;
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        Glyph& glyph = set.glyphs_[byte];
        const char letter = line_drawing_letter(byte);
        if (const char drawn = in_line_drawing(terminal, letter)) {
            glyph = Glyph{std::string(1, drawn), true};
            continue;
        }
        std::optional<std::string> text = locale.text_of_glyph[byte];
        if (!text && b >= 0x20 && b < 0x7F) text = std::string(1, static_cast<char>(b));
        if (text) {
            glyph = Glyph{*text, false};
        } else if (const char drawn = in_line_drawing(terminal, other_line_drawing_letter(byte))) {
            glyph = Glyph{std::string(1, drawn), true};
        } else {
            glyph = Glyph{std::string(1, letter != 0 ? box_stand_in(letter) : kStandIn), false};
        }
    }
    // Typed bytes: only a single-byte character is read as one.
    for (int b = 0x80; b < 256; ++b) {
        const std::optional<std::string>& text = locale.utf8_of_byte[static_cast<std::size_t>(b)];
        if (!text) continue;
        if (const std::optional<char32_t> code_point = single_code_point(*text))
            set.typed_[static_cast<std::size_t>(b)] = values::byte_of(*code_point);
    }
    return set;
}

}  // namespace vt
