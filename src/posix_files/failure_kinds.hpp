// The one place where the system's errno values are sorted into the kinds
// of file failure (values::FileFailure) that the files layer tells the user
// about.
#pragma once

#include <string>

#include "files/file_system.hpp"
#include "posix_files/system_calls.hpp"

namespace posix_files {

// The failure `error` (an errno value) of an operation on `path`. ENOENT is
// "path missing" where a directory on the way to the file is missing (as
// `calls` see it), and always when `creating`: a file being created cannot
// be missing itself.
files::FileError failure_of(int error, const std::string& path = {}, bool creating = false,
                            SystemCalls& calls = system_calls());

}  // namespace posix_files
