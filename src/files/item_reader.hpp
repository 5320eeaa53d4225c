// Reading one item from a file open for reading: the bytes of the item are
// collected from the character source, the line end and the separator
// after it are used up, and the item's value comes from the collected
// bytes by the value rule that keyboard items follow too.
#pragma once

#include <string>

#include "files/character_source.hpp"

namespace files {

// "Input past end of file" when the data ends before the item's first byte.
std::string read_item_from(CharacterSource& source);

}  // namespace files
