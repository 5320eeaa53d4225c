// A Windows error code in the system's own words.
#pragma once

#include <windows.h>

#include <string>

namespace voximark {

// "Access denied." and the like, without the closing line end; the number where the system
// has no text for it.
std::string error_text(DWORD error);

}  // namespace voximark
