// The report's text written to a handle.
#pragma once

#include <windows.h>

#include <string_view>

namespace voximark {

// Writes all of the text to the handle; false once it takes no more.
bool write_all_to(HANDLE output, std::string_view text);

}  // namespace voximark
