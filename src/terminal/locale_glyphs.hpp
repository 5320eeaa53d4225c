// The glyph set of the locale's character set, as iconv converts it.
#pragma once

#include <string>
#include <string_view>

#include "vt/glyph_set.hpp"
#include "vt/terminal_description.hpp"

namespace terminal {

// For the locale's character set `codeset` (nl_langinfo(CODESET)), with
// the line-drawing set of `terminal`. UTF-8 gives GlyphSet::utf8().
vt::GlyphSet glyphs_for_codeset(std::string_view codeset, const vt::TerminalDescription& terminal);

// The locale's character set (after setlocale(LC_CTYPE, "")).
std::string locale_codeset();

}  // namespace terminal
