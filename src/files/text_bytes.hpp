// The bytes with a fixed meaning in the program's text files, beyond those
// of items (values/text_bytes.hpp): the byte that ends a file's data, even
// when more bytes follow it, and the NUL that reading drops.
#pragma once

#include "values/text_bytes.hpp"

namespace files {

inline constexpr unsigned char kEndOfFileByte = 0x1A;
inline constexpr char kNul = '\0';

// The line end the program writes and reads: CR LF.
inline constexpr char kLineEnd[] = {values::kCarriageReturn, values::kLineFeed, '\0'};

}  // namespace files
