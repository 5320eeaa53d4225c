// The blanks that separate items: space, tab and LF. The value rule and
// the number rule pass over them before an item, and the item syntax
// after it. (Inside a number CR is passed over as well; see number_rule.cpp.)
#pragma once

#include <cstddef>
#include <string_view>

#include "values/text_bytes.hpp"

namespace values {

constexpr bool is_item_blank(char byte) {
    return byte == kSpace || byte == '\t' || byte == kLineFeed;
}

// The first position at or after `position` that is not an item blank.
constexpr std::size_t skip_item_blanks(std::string_view bytes, std::size_t position) {
    while (position < bytes.size() && is_item_blank(bytes[position])) ++position;
    return position;
}

}  // namespace values
