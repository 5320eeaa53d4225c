// The two delay tables: the delay as typed becomes the delay text that is
// stored, and the stored delay text becomes the delay digits VOXIMARK is
// given. A 6 is stored as "Default"; "Six" is still understood when paging.

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "directory/directory.hpp"

namespace files {

namespace {

using Row = std::pair<std::string_view, std::string_view>;

constexpr std::array<Row, 8> kDelayTextFromInput{{
    {"4", "Four"},
    {"5", "Five"},
    {"6", "Default"},
    {"7", "Seven"},
    {"8", "Eight"},
    {"9", "Nine"},
    {"10", "Ten"},
    {"", "Default"},
}};

constexpr std::array<Row, 8> kDelayDigitsFromText{{
    {"Four", "4"},
    {"Five", "5"},
    {"Six", "6"},
    {"Seven", "7"},
    {"Eight", "8"},
    {"Nine", "9"},
    {"Ten", "10"},
    {"Default", "6"},
}};

// Exact comparison, case and length included; a text in no row stays as it is.
template <std::size_t N>
std::string translate(const std::array<Row, N>& table, std::string_view text) {
    for (const auto& [from, to] : table) {
        if (text == from) return std::string(to);
    }
    return std::string(text);
}

}  // namespace

std::string delay_text_from_input(std::string_view typed) {
    return translate(kDelayTextFromInput, typed);
}

std::string delay_digits_from_delay_text(std::string_view delay_text) {
    return translate(kDelayDigitsFromText, delay_text);
}

}  // namespace files
