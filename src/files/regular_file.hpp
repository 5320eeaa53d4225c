// The program's two files must be regular files (a symbolic link to one is
// fine). Anything else under the name (a directory, a device such as
// /dev/zero that never ends or /dev/null that keeps nothing, a FIFO, a
// socket) is refused at once: no open waits, so that a FIFO with no writer
// cannot hold it up, and the file's kind is checked on the handle it gave.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "files/file_handle.hpp"
#include "files/file_system.hpp"
#include "values/error_cause.hpp"

namespace files {

// "a directory", "a FIFO", ... for a file that is not a regular file.
std::string what_file_is(FileKind kind);

struct OpenedFile {
    FileHandle handle;
    FileFacts facts;
};

// Opens `name` and checks it is a regular file; a failure is a run-time
// error for `action`, except that the kinds in `allowed` give back an empty
// handle.
OpenedFile open_regular_file(std::string_view name, Access access, Creation creation,
                             values::FileAction action,
                             std::initializer_list<values::FileFailure> allowed = {});

}  // namespace files
