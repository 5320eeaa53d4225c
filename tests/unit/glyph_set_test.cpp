// How code page 437 bytes go out in a locale's character set, and which
// byte a character typed in it is.
#include "vt/glyph_set.hpp"
#include "terminal/locale_glyphs.hpp"
#include "terminal/read_description.hpp"
#include "values/code_page.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

using vt::GlyphSet;
using vt::TerminalDescription;

TEST(GlyphSetTest, EachByteGoesOutInTheLocalesSet) {
    const TerminalDescription xterm = TerminalDescription::xterm();
    TerminalDescription no_line_drawing = xterm;
    no_line_drawing.start_line_drawing.clear();
    no_line_drawing.end_line_drawing.clear();
    struct Case {
        const char* codeset;
        const TerminalDescription* terminal;
        std::uint8_t byte;
        std::string text;
        bool line_drawing;
    };
    const Case cases[] = {
        {"UTF-8", &xterm, 0xC4, "\u2500", false},  // UTF-8 never uses the line-drawing set
        {"utf8", &xterm, 0x82, "\u00e9", false},
        {"ISO-8859-1", &xterm, 'A', "A", false},
        {"ISO-8859-1", &xterm, 0x82, "\xe9", false},  // é
        {"ISO-8859-1", &xterm, 0x89, "\xeb", false},  // ë
        {"ISO-8859-1", &xterm, 0xE1, "\xdf", false},  // ß
        {"ISO-8859-1", &xterm, 0x01, "?", false},     // ☺: not in Latin-1
        {"ISO-8859-1", &xterm, 0xC4, "q", true},      // ─
        {"ISO-8859-1", &xterm, 0xDA, "l", true},      // ┌
        {"ISO-8859-1", &xterm, 0xCD, "q", true},      // ═ as the single line
        {"ANSI_X3.4-1968", &xterm, 0x82, "?", false},
        {"ANSI_X3.4-1968", &xterm, 0xB3, "x", true},  // │
        {"ANSI_X3.4-1968", &no_line_drawing, 0xB3, "|", false},
        {"ANSI_X3.4-1968", &no_line_drawing, 0xC4, "-", false},
        {"ANSI_X3.4-1968", &no_line_drawing, 0xC5, "+", false},
        {"KOI8-R", &no_line_drawing, 0xC4, "\x80", false},  // KOI8-R has the box glyphs
        // The set's other glyphs, only where the locale's set lacks them.
        {"ANSI_X3.4-1968", &xterm, 0xB1, "a", true},   // ▒
        {"ANSI_X3.4-1968", &xterm, 0xF3, "y", true},   // ≤
        {"ANSI_X3.4-1968", &xterm, 0xF2, "z", true},   // ≥
        {"ANSI_X3.4-1968", &xterm, 0xE3, "{", true},   // π
        {"ANSI_X3.4-1968", &xterm, 0xFA, "~", true},   // ·
        {"ANSI_X3.4-1968", &xterm, 0x9C, "}", true},   // £
        {"ANSI_X3.4-1968", &xterm, 0xF8, "f", true},   // °
        {"ANSI_X3.4-1968", &xterm, 0xF1, "g", true},   // ±
        {"ANSI_X3.4-1968", &xterm, 0xB0, "?", false},  // ░: not in the set
        {"ANSI_X3.4-1968", &xterm, 0xF9, "?", false},  // ∙, not ·
        {"ANSI_X3.4-1968", &no_line_drawing, 0xB1, "?", false},
        {"ISO-8859-1", &xterm, 0xB1, "a", true},      // ▒
        {"ISO-8859-1", &xterm, 0xF8, "\xb0", false},  // °: Latin-1 has it
        {"ISO-8859-1", &xterm, 0x9C, "\xa3", false},  // £
        {"ISO-8859-1", &xterm, 0xFA, "\xb7", false},  // ·
        {"UTF-8", &xterm, 0xB1, "\u2592", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.codeset) + " byte " + std::to_string(c.byte));
        const GlyphSet set = terminal::glyphs_for_codeset(c.codeset, *c.terminal);
        EXPECT_EQ(set.glyph(c.byte).text, c.text);
        EXPECT_EQ(set.glyph(c.byte).line_drawing, c.line_drawing);
    }
}

// In UTF-8 the box glyphs are UTF-8 whatever the description offers:
// terminals that are told TERM=xterm (PuTTY) ignore the line-drawing set
// in UTF-8 mode, and xterm-256color has acsc without U8.
TEST(GlyphSetTest, Utf8NeverUsesTheLineDrawingSet) {
    for (const char* term : {"xterm-256color", "tmux-256color", "screen", "linux", "vt220"}) {
        SCOPED_TRACE(term);
        std::string why_not;
        const std::optional<TerminalDescription> described =
            terminal::read_description(term, why_not);
        ASSERT_TRUE(described) << why_not;
        ASSERT_NE(described->line_drawing['q'], 0) << "a description with a line-drawing set";
        const GlyphSet set = terminal::glyphs_for_codeset("UTF-8", *described);
        for (int b = 0; b < 256; ++b) {
            const auto byte = static_cast<std::uint8_t>(b);
            SCOPED_TRACE(b);
            EXPECT_FALSE(set.glyph(byte).line_drawing);
            EXPECT_EQ(set.glyph(byte).text, values::glyph_utf8(byte));
        }
    }
}

// The reverse direction: Latin-1 0xE9 is é, which must come back as 0x82, the same pair the test
// above sends out. 0xFE and 0xA4 are characters code page 437 lacks, and 0x85 is a control code in
// Latin-1, so they give nothing instead of passing through as whatever 437 has at that number.
TEST(GlyphSetTest, TypedLocaleBytesAreTheirCodePage437Bytes) {
    const GlyphSet latin1 =
        terminal::glyphs_for_codeset("ISO-8859-1", TerminalDescription::xterm());
    const struct {
        std::uint8_t typed;
        std::optional<std::uint8_t> byte;
    } cases[] = {{0xE9, 0x82},         {0xEB, 0x89},         {0xC9, 0x90},        {0xFC, 0x81},
                 {0xFE, std::nullopt}, {0xA4, std::nullopt}, {0x85, std::nullopt}};
    for (const auto& c : cases) {
        // The cast makes the trace print a number; a std::uint8_t would be streamed as a raw
        // character.
        SCOPED_TRACE(static_cast<int>(c.typed));
        EXPECT_EQ(latin1.typed_byte(c.typed), c.byte);
    }
}

}  // namespace
