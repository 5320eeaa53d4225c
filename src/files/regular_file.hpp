// The program's two files must be regular files (a symbolic link to one is
// fine). Anything else under the name (a directory, a device such as
// /dev/zero that never ends or /dev/null that keeps nothing, a FIFO, a
// socket) is refused at once: every open is non-blocking, so that a FIFO
// with no writer cannot hold it up, and the file's type is checked on the
// handle it gave.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "files/file_handle.hpp"
#include "values/error_cause.hpp"

namespace files {

// "a directory", "a FIFO", ... for a file that is not a regular file.
std::string what_file_is(mode_t mode);

struct OpenedFile {
    FileHandle handle;
    struct stat status {};
};

// Opens `name` with `flags` (O_NONBLOCK and O_CLOEXEC added) and checks it
// is a regular file; a failure is a run-time error for `action`, except
// that the errno values in `allowed` give back an empty handle with errno
// set.
OpenedFile open_regular_file(std::string_view name, int flags, values::FileAction action,
                             std::initializer_list<int> allowed = {});

}  // namespace files
