#include "files/file_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "files/failure_table.hpp"
#include "files/regular_file.hpp"
#include "files/system_calls.hpp"
#include "posix/retry.hpp"

namespace files {

namespace {

using values::FileAction;

// True once the lock is held, false when it was not granted within the
// wait; any other failure is a run-time error.
bool take_lock(int fd, int operation, FileAction action) {
    SystemCalls& calls = system_calls();
    const auto give_up = std::chrono::steady_clock::now() + calls.lock_wait();
    for (;;) {
        if (calls.flock(fd, operation | LOCK_NB) == 0) return true;
        const int error = errno;
        if (error == EINTR) continue;
        if (error != EWOULDBLOCK) raise_os_error(action, error, {});
        if (std::chrono::steady_clock::now() >= give_up) return false;
        std::this_thread::sleep_for(calls.lock_retry_pause());
    }
}

// True unless `path` has been removed or replaced since the file with
// `status` was opened under it; the lock is then on a file nobody sees.
bool still_named(const std::string& path, const struct stat& status) {
    struct stat now {};
    if (system_calls().stat(path.c_str(), &now) != 0) return errno != ENOENT && errno != ENOTDIR;
    return now.st_dev == status.st_dev && now.st_ino == status.st_ino;
}

// A file just created survives a crash only once its directory entry does.
void make_creation_durable(int fd, const std::string& path) {
    if (const int error = make_durable(fd); error != 0)
        raise_os_error(FileAction::Create, error, {});
    const auto slash = path.find_last_of('/');
    const std::string directory =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const FileHandle entry(open_retrying(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!entry.is_open()) raise_os_error(FileAction::Create, errno, {});
    if (const int error = make_durable(entry.get()); error != 0)
        raise_os_error(FileAction::Create, error, {});
}

// True when `path` is a symbolic link, which the open just made found
// pointing nowhere.
bool is_link(const std::string& path) {
    struct stat status {};
    return system_calls().lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// Opens `path` with `access`, creating it when missing. Creating is
// exclusive, so of two copies creating at once one creates and the other
// opens what it created. A file is never created through a symbolic link:
// one that points at nothing could have been planted to make the program
// create a file of the planter's choosing, so it is refused instead.
LockedFile open_or_create(const std::string& path, int access, FileAction open_action) {
    for (;;) {
        LockedFile file;
        OpenedFile opened = open_regular_file(path, access, open_action, {ENOENT});
        if (!opened.handle.is_open()) {
            file.created = true;
            opened = open_regular_file(path, access | O_CREAT | O_EXCL | O_NOFOLLOW,
                                       FileAction::Create, {EEXIST});
        }
        if (opened.handle.is_open()) {
            file.handle = std::move(opened.handle);
            file.status = opened.status;
            return file;
        }
        // Something stands under the name although the open found nothing:
        // a link to a missing file, or the file another copy has created
        // meanwhile, which the next round opens.
        if (is_link(path)) {
            values::RunError refused =
                file_failure(FileAction::Create, values::FileFailure::NotRegularFile);
            refused.cause.file->what_it_is = "a symbolic link to a missing file";
            throw refused;
        }
    }
}

// Opens, locks, and opens again while a deletion by another copy took the
// name away during the wait.
LockedFile open_and_lock(std::string_view name, int access, int lock, FileAction action) {
    const std::string path(name);
    for (;;) {
        LockedFile file = open_or_create(path, access, action);
        const FileAction now = file.created ? FileAction::Create : action;
        if (!take_lock(file.handle.get(), lock, now))
            throw file_failure(now, values::FileFailure::LockNotGranted);
        if (system_calls().fstat(file.handle.get(), &file.status) != 0)
            raise_os_error(now, errno, {});
        if (!still_named(path, file.status)) continue;
        if (file.created) make_creation_durable(file.handle.get(), path);
        return file;
    }
}

}  // namespace

LockedFile open_locked_at_start(std::string_view name) {
    // Opened for writing too, as an append opens it: a file the program
    // could not add to is told at start-up, before anything is typed.
    return open_and_lock(name, O_RDWR, LOCK_SH, FileAction::OpenForWriting);
}

LockedFile open_locked_for_appending(std::string_view name) {
    return open_and_lock(name, O_RDWR, LOCK_EX, FileAction::OpenForWriting);
}

FileHandle lock_for_deleting(std::string_view name) {
    const std::string path(name);
    for (;;) {
        OpenedFile file = open_regular_file(path, O_RDONLY, FileAction::Delete, {EACCES, EPERM});
        if (!file.handle.is_open()) return {};
        if (!take_lock(file.handle.get(), LOCK_EX, FileAction::Delete))
            throw file_failure(FileAction::Delete, values::FileFailure::LockNotGranted);
        if (system_calls().fstat(file.handle.get(), &file.status) != 0)
            raise_os_error(FileAction::Delete, errno, {});
        if (still_named(path, file.status)) return std::move(file.handle);
    }
}

}  // namespace files
