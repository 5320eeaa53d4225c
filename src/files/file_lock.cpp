#include "files/file_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

namespace files {

namespace {

using namespace std::chrono_literals;

// Another copy holds the lock only while it writes one record or removes
// the file: far less than this, even on a slow disk.
constexpr auto kLockWait = 2000ms;
constexpr auto kLockRetryPause = 5ms;

// 0 once the lock is held; EWOULDBLOCK when it was not granted within the
// wait; the errno of any other failure.
int take_lock(int fd) {
    const auto give_up = std::chrono::steady_clock::now() + kLockWait;
    for (;;) {
        if (system_calls().flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
        const int error = errno;
        if (error == EINTR) continue;
        if (error != EWOULDBLOCK) return error;
        if (std::chrono::steady_clock::now() >= give_up) return EWOULDBLOCK;
        std::this_thread::sleep_for(kLockRetryPause);
    }
}

// True unless `path` has been removed or replaced since the file with
// `status` was opened under it; the lock is then on a file nobody sees.
bool still_named(const std::string& path, const struct stat& status) {
    struct stat now {};
    if (system_calls().stat(path.c_str(), &now) != 0) return errno != ENOENT && errno != ENOTDIR;
    return now.st_dev == status.st_dev && now.st_ino == status.st_ino;
}

// Opens through `open_file`, locks, and opens again while a deletion by
// another copy took the name away during the wait.
template <typename Open>
LockedFile open_and_lock(const std::string& path, FileOperation operation, std::string_view name,
                         Open open_file) {
    for (;;) {
        LockedFile file = open_file();
        if (!file.handle.is_open()) return file;
        if (const int error = take_lock(file.handle.get()); error != 0) {
            raise_os_error(operation, error, name);
        }
        if (system_calls().fstat(file.handle.get(), &file.status) != 0) {
            raise_os_error(operation, errno, name);
        }
        if (still_named(path, file.status)) return file;
    }
}

}  // namespace

LockedFile open_locked_for_appending(std::string_view name) {
    const std::string path(name);
    return open_and_lock(path, FileOperation::OpenForAppending, name, [&] {
        LockedFile file;
        file.handle = FileHandle(open_retrying(path.c_str(), O_RDWR | O_CLOEXEC));
        if (!file.handle.is_open() && errno == ENOENT) {
            file.created = true;
            file.handle =
                FileHandle(open_retrying(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC));
            // A link to a missing file exists, yet does not open: the file
            // is created where it points.
            if (!file.handle.is_open() && errno == EEXIST) {
                file.handle = FileHandle(open_retrying(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC));
            }
        }
        if (!file.handle.is_open()) raise_os_error(FileOperation::OpenForAppending, errno, name);
        return file;
    });
}

FileHandle lock_for_deleting(std::string_view name) {
    const std::string path(name);
    LockedFile file = open_and_lock(path, FileOperation::Delete, name, [&] {
        LockedFile opened;
        // Not blocking: a FIFO under the name must not wait for a writer.
        opened.handle = FileHandle(open_retrying(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (!opened.handle.is_open() && errno != EACCES && errno != EPERM) {
            raise_os_error(FileOperation::Delete, errno, name);
        }
        return opened;
    });
    return std::move(file.handle);
}

}  // namespace files
