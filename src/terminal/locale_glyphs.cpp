/*
 * Builds the glyph set for a character set by putting all 256 byte values through iconv in both
 * directions. UTF-8 needs no table and returns early. For another set, two converters, one each
 * way, fill a LocaleSet, which goes to GlyphSet::single_byte with the terminal's description. A
 * failed conversion is not an error: it yields no text for that byte, so a set iconv does not know
 * converts nothing at all.
 */
#include "terminal/locale_glyphs.hpp"

#include <iconv.h>
#include <langinfo.h>

#include <cctype>
#include <optional>

#include "values/code_page.hpp"

namespace terminal {
namespace {

// Case, hyphens and underscores do not count: utf8, UTF-8 and utf_8 all match.
bool names_utf8(std::string_view codeset) {
    std::string upper;
    for (const char c : codeset)
        if (c != '-' && c != '_')
            upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper == "UTF8";
}

// One conversion with iconv, whole or not at all.
std::optional<std::string> convert(iconv_t converter, std::string_view text) {
    // One converter serves byte after byte, so a shift state left by an earlier or failed
    // conversion is cleared first.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    std::string in(text);
    // Room for one glyph; a longer result makes iconv fail, which gives nothing instead of a cut
    // text.
    char out[16];
    char* in_at = in.data();
    std::size_t in_left = in.size();
    char* out_at = out;
    std::size_t out_left = sizeof out;
    if (iconv(converter, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1) ||
        in_left != 0)
        return std::nullopt;
    // The shift state back to the start, for sets that have one.
    if (iconv(converter, nullptr, nullptr, &out_at, &out_left) == static_cast<std::size_t>(-1))
        return std::nullopt;
    return std::string(out, static_cast<std::size_t>(out_at - out));
}

// A converter between two sets, closed at the end of its scope; it
// converts nothing where iconv lacks the pair.
class Converter {
  public:
    Converter(const std::string& to, const std::string& from)
        : converter_(iconv_open(to.c_str(), from.c_str())) {}
    ~Converter() {
        if (usable()) iconv_close(converter_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    std::optional<std::string> operator()(std::string_view text) const {
        return usable() ? convert(converter_, text) : std::nullopt;
    }

  private:
    // iconv_open reports failure as -1, not as null.
    bool usable() const { return converter_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t converter_;
};

}  // namespace

vt::GlyphSet glyphs_for_codeset(std::string_view codeset, const vt::TerminalDescription& terminal) {
    if (names_utf8(codeset)) return vt::GlyphSet::utf8();
    const std::string name(codeset);
    const Converter to_locale(name, "UTF-8");
    const Converter from_locale("UTF-8", name);
    vt::GlyphSet::LocaleSet locale;
    // An int counter: a std::uint8_t would wrap from 255 to 0 and never reach 256.
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        locale.text_of_glyph[byte] = to_locale(values::glyph_utf8(byte));
        if (const std::optional<std::string> text =
                from_locale(std::string(1, static_cast<char>(b)));
            text && !text->empty())
            locale.utf8_of_byte[byte] = text;
    }
    return vt::GlyphSet::single_byte(locale, terminal);
}

std::string locale_codeset() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr ? codeset : "";
}

}  // namespace terminal
