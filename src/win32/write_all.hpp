// Bytes written to a file, pipe or console handle until all of them are out.
#pragma once

#include <windows.h>

#include <string_view>

namespace win32 {

// Writes all of the bytes, in as many writes as the handle needs; false once it takes no
// more (or is no handle at all).
bool write_all(HANDLE output, std::string_view bytes);

}  // namespace win32
