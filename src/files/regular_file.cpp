/*
 * Opens a name and lets only a regular file through. The type is judged by fstat on the handle, so
 * it describes the file really opened, whatever the name points to by then. A stat by path serves
 * only to word the error after a failed open.
 */
#include "files/regular_file.hpp"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "files/failure_table.hpp"
#include "files/system_calls.hpp"

namespace files {

namespace {

[[noreturn]] void refuse_not_regular(values::FileAction action, mode_t mode, int error) {
    values::RunError refused = file_failure(action, values::FileFailure::NotRegularFile);
    refused.cause.system_error = error;
    refused.cause.file->what_it_is = what_file_is(mode);
    throw refused;
}

}  // namespace

std::string what_file_is(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "not a regular file";
}

OpenedFile open_regular_file(std::string_view name, int flags, values::FileAction action,
                             std::initializer_list<int> allowed) {
    const std::string path(name);
    OpenedFile file;
    file.handle = FileHandle(open_retrying(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC));
    if (!file.handle.is_open()) {
        // Saved at once: the stat below may overwrite errno, and the error raised must carry the
        // open's.
        const int error = errno;
        if (std::find(allowed.begin(), allowed.end(), error) != allowed.end()) return file;
        // Where the open itself says the name holds no regular file, the
        // user is told what it holds.
        if (failure_of(error, action, name) == values::FileFailure::NotRegularFile) {
            struct stat status {};
            // If this stat fails or now finds a regular file, the open's own error is raised below
            // instead.
            if (system_calls().stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
                refuse_not_regular(action, status.st_mode, error);
        }
        raise_os_error(action, error, name);
    }
    if (system_calls().fstat(file.handle.get(), &file.status) != 0)
        raise_os_error(action, errno, name);
    // A directory opened with O_RDONLY gets this far, since that open succeeds; there is no errno
    // to report, hence the 0.
    if (!S_ISREG(file.status.st_mode)) refuse_not_regular(action, file.status.st_mode, 0);
    return file;
}

}  // namespace files
