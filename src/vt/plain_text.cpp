/*
 * Joins the screen's cells into one string, looking up each byte's glyph text.
 */
#include "vt/plain_text.hpp"

namespace vt {

std::string plain_text(const console::Screen& screen, const vt::GlyphSet& glyphs) {
    std::string text;
    for (int row = 1; row <= console::kRows; ++row) {
        // At a count of 0 the loop is skipped, leaving an empty line.
        for (int column = 1, last = screen.text_columns(row); column <= last; ++column)
            text += glyphs.glyph(screen.cell(row, column).byte).text;
        text += '\n';
    }
    return text;
}

}  // namespace vt
