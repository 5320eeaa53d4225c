/*
 * Passes file operations to the POSIX calls of the same names through an object that can be
 * swapped. The helpers fetch it through system_calls() on each attempt, so a replacement sees
 * their retries too.
 */
#include "files/system_calls.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "posix/retry.hpp"

namespace files {

namespace {

SystemCalls& the_system() {
    static SystemCalls system;
    return system;
}

// Not owned; null selects the default object. No lock guards it, so swap it only while no other
// thread makes calls.
SystemCalls* in_use = nullptr;

}  // namespace

// The leading :: is needed here and below: without it the name would find the member itself.
int SystemCalls::open(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}
ssize_t SystemCalls::read(int fd, void* bytes, std::size_t count) {
    return ::read(fd, bytes, count);
}
ssize_t SystemCalls::pread(int fd, void* bytes, std::size_t count, off_t offset) {
    return ::pread(fd, bytes, count, offset);
}
ssize_t SystemCalls::pwrite(int fd, const void* bytes, std::size_t count, off_t offset) {
    return ::pwrite(fd, bytes, count, offset);
}
int SystemCalls::fsync(int fd) {
    return ::fsync(fd);
}
int SystemCalls::ftruncate(int fd, off_t length) {
    return ::ftruncate(fd, length);
}
off_t SystemCalls::lseek(int fd, off_t offset, int whence) {
    return ::lseek(fd, offset, whence);
}
int SystemCalls::fstat(int fd, struct stat* status) {
    return ::fstat(fd, status);
}
int SystemCalls::stat(const char* path, struct stat* status) {
    return ::stat(path, status);
}
int SystemCalls::lstat(const char* path, struct stat* status) {
    return ::lstat(path, status);
}
int SystemCalls::faccessat(int directory_fd, const char* path, int mode, int flags) {
    return ::faccessat(directory_fd, path, mode, flags);
}
int SystemCalls::unlink(const char* path) {
    return ::unlink(path);
}
int SystemCalls::close(int fd) {
    return ::close(fd);
}
int SystemCalls::flock(int fd, int operation) {
    return ::flock(fd, operation);
}

int make_durable(int fd) {
    if (posix::retry_on_interrupt([&] { return system_calls().fsync(fd); }) == 0) return 0;
    // fsync gives EINVAL or EROFS for a descriptor that does not support syncing, which counts as
    // success.
    return errno == EINVAL || errno == EROFS ? 0 : errno;
}

SystemCalls& system_calls() {
    return in_use != nullptr ? *in_use : the_system();
}

// Replacements nest: with A, then B, ending B brings back A. They must end in reverse order, and
// each replacement must outlive its guard.
SystemCallsReplaced::SystemCallsReplaced(SystemCalls& replacement) : previous_(in_use) {
    in_use = &replacement;
}

SystemCallsReplaced::~SystemCallsReplaced() {
    in_use = previous_;
}

int open_retrying(const char* path, int flags) {
    // The mode matters only when flags create the file, and the umask trims it: 022 leaves 0644.
    return posix::retry_on_interrupt([&] { return system_calls().open(path, flags, 0666); });
}

}  // namespace files
