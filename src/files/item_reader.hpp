// Reading one item from a file open for reading: the bytes of the item are
// collected from the character source, the line end and the separator
// after it are used up, and the item's value comes from the collected
// bytes by the value rule that keyboard items follow too.
#pragma once

#include <cstddef>
#include <limits>
#include <string>

#include "files/character_source.hpp"

namespace files {

struct ItemRead {
    std::string value;
    // Where the item's first byte lies.
    FileOffset start = 0;
    // The item opened a quote that the data ended before closing.
    bool quote_left_open = false;
    // False when the item was longer than the caller could use: its bytes
    // were read through and `value` is empty.
    bool value_kept = true;
};

inline constexpr std::size_t kWholeItem = std::numeric_limits<std::size_t>::max();

// "Input past end of file" when the data ends before the item's first byte.
// The value is kept when the item's bytes (its opening quote included) are
// at most `keep_up_to`; an item costs the size of its bytes once.
ItemRead read_item_shaped(CharacterSource& source, std::size_t keep_up_to = kWholeItem);

inline std::string read_item_from(CharacterSource& source) {
    return read_item_shaped(source).value;
}

}  // namespace files
