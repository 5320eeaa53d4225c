#include "vt/glyph_set.hpp"

#include <iconv.h>
#include <langinfo.h>

#include <cctype>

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

bool names_utf8(std::string_view codeset) {
    std::string upper;
    for (const char c : codeset)
        if (c != '-' && c != '_')
            upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper == "UTF8";
}

// One conversion with iconv, whole or not at all.
std::optional<std::string> convert(iconv_t converter, std::string_view text) {
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    std::string in(text);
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

}  // namespace

GlyphSet GlyphSet::utf8() {
    GlyphSet set;
    for (int byte = 0; byte < 256; ++byte)
        set.glyphs_[byte] =
            Glyph{std::string(values::glyph_utf8(static_cast<std::uint8_t>(byte))), false};
    return set;
}

GlyphSet GlyphSet::for_codeset(std::string_view codeset, const TerminalDescription& terminal) {
    if (names_utf8(codeset)) return utf8();
    GlyphSet set;
    set.utf8_ = false;
    const std::string name(codeset);
    const iconv_t to_locale = iconv_open(name.c_str(), "UTF-8");
    const iconv_t from_locale = iconv_open("UTF-8", name.c_str());
    const auto usable = [](iconv_t c) { return c != reinterpret_cast<iconv_t>(-1); };

    bool dec_letters = !terminal.start_line_drawing.empty();
    for (const char letter : std::string_view("jklmnqtuvwx"))
        if (terminal.line_drawing[static_cast<unsigned char>(letter)] != letter)
            dec_letters = false;
    set.line_drawing_keeps_ascii_ = dec_letters;

    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        Glyph& glyph = set.glyphs_[byte];
        const char letter = line_drawing_letter(byte);
        if (letter != 0 && !terminal.start_line_drawing.empty() &&
            terminal.line_drawing[static_cast<unsigned char>(letter)] != 0) {
            glyph = Glyph{std::string(1, terminal.line_drawing[static_cast<unsigned char>(letter)]),
                          true};
            continue;
        }
        std::optional<std::string> text;
        if (usable(to_locale)) text = convert(to_locale, values::glyph_utf8(byte));
        if (!text && b >= 0x20 && b < 0x7F) text = std::string(1, static_cast<char>(b));
        if (!text) text = std::string(1, letter != 0 ? box_stand_in(letter) : kStandIn);
        glyph = Glyph{*text, false};
    }
    // Typed bytes: only a single-byte character is read as one.
    if (usable(from_locale)) {
        for (int b = 0x80; b < 256; ++b) {
            const std::optional<std::string> text =
                convert(from_locale, std::string(1, static_cast<char>(b)));
            if (!text || text->empty()) continue;
            const auto lead = static_cast<unsigned char>((*text)[0]);
            char32_t code_point = 0;
            if (lead >= 0xC0 && lead < 0xE0 && text->size() == 2) {
                code_point =
                    ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>((*text)[1]) & 0x3Fu);
            } else if (lead >= 0xE0 && lead < 0xF0 && text->size() == 3) {
                code_point = ((lead & 0x0Fu) << 12) |
                             ((static_cast<unsigned char>((*text)[1]) & 0x3Fu) << 6) |
                             (static_cast<unsigned char>((*text)[2]) & 0x3Fu);
            } else {
                continue;
            }
            set.typed_[static_cast<std::size_t>(b)] = values::byte_of(code_point);
        }
    }
    if (usable(to_locale)) iconv_close(to_locale);
    if (usable(from_locale)) iconv_close(from_locale);
    return set;
}

std::string locale_codeset() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr ? codeset : "";
}

}  // namespace vt
