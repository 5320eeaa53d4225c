// The one place where Win32 error codes are sorted into the kinds of file
// failure (values::FileFailure) that the files layer tells the user about.
#pragma once

#include <windows.h>

#include "files/file_system.hpp"

namespace win32_files {

// The failure `error` (a GetLastError() code) of an operation. The error
// kept beside the kind is the C runtime's errno for it, whose words
// (strerror) the user reads as the system's reason; 0 where the runtime has
// none.
files::FileError failure_of(DWORD error);

}  // namespace win32_files
