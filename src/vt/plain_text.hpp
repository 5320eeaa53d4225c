// The screen for an output that is no terminal: its 25 rows as lines of
// text, without escape sequences.
#pragma once

#include <string>

#include "screen/screen.hpp"
#include "vt/glyph_set.hpp"

namespace vt {

// Each row's glyphs as `glyphs` has them (the locale's character set),
// trailing blanks removed, and a line feed after every row.
std::string plain_text(const console::Screen& screen, const vt::GlyphSet& glyphs);

}  // namespace vt
