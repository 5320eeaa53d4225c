// A file's handle that is closed, through the system calls in use, when it
// goes out of scope.
#pragma once

#include "files/system_calls.hpp"
#include "posix/file_descriptor.hpp"

namespace files {

struct CloseThroughSystemCalls {
    static void close(int fd) noexcept { system_calls().close(fd); }
};

using FileHandle = posix::BasicFileDescriptor<CloseThroughSystemCalls>;

}  // namespace files
