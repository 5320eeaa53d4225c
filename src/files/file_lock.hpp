// The advisory lock that keeps two running copies of the program from
// appending to, or deleting, the same file at once: an append holds it
// from its open to its close, so that the place where it writes is found
// and written while no other copy can move it; a delete holds it while it
// removes the file. A lock another program holds for longer than a short
// wait is the failure "locked by another program".
#pragma once

#include <sys/stat.h>

#include <string_view>

#include "files/file_handle.hpp"
#include "files/os_errors.hpp"

namespace files {

struct LockedFile {
    FileHandle handle;
    struct stat status {};
    // The open created the file: it has to be made durable even when
    // nothing is written to it.
    bool created = false;
};

// Opens `name` for reading and writing, creating it empty when it is
// missing, and takes its lock. The failures are run-time errors.
LockedFile open_locked_for_appending(std::string_view name);

// Takes the lock of the existing file `name` before it is deleted; the
// handle holds it until it is dropped. A file that cannot even be opened
// for reading, for want of the right, cannot be appended to by another
// copy either, and is given back without a lock (an empty handle); the
// other failures are run-time errors.
FileHandle lock_for_deleting(std::string_view name);

}  // namespace files
