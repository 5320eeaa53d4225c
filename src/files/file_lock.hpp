// The advisory lock that keeps running copies of the program from seeing
// one another's changes half done: start-up reads the directory file under
// a shared lock; an append holds the exclusive lock from its open to its
// close, so that the entries are counted and the place where it writes is
// found and written while no other copy can change the file; a delete
// holds it while it removes the file. A lock another program holds for
// longer than the file system waits for it is the failure "lock not
// granted".
#pragma once

#include <string_view>

#include "files/file_handle.hpp"

namespace files {

struct LockedFile {
    FileHandle handle;
    FileFacts facts;
    // The open created the file (it has been made durable, with its
    // directory entry, already).
    bool created = false;
};

// Opens the regular file `name`, creating it empty when it is missing, and
// takes its lock: shared to read it at start-up, exclusive to append to
// it. Both are open for reading and writing. The failures are run-time
// errors; the open knows whether it was creating the file.
LockedFile open_locked_at_start(std::string_view name);
LockedFile open_locked_for_appending(std::string_view name);

// Takes the lock of the existing file `name` before it is deleted; the
// handle holds it until it is dropped. A file that cannot even be opened
// for reading, for want of the right, cannot be appended to by another
// copy either, and is given back without a lock (an empty handle); the
// other failures are run-time errors.
FileHandle lock_for_deleting(std::string_view name);

}  // namespace files
