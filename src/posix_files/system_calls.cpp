/*
 * Hands each call straight to the system function of the same name and leaves its result and errno
 * as they came. Retrying after a signal and sorting errors are left to the callers. The leading ::
 * matters in each body: without it the name would find the member itself, which would call itself
 * without end.
 */
#include "posix_files/system_calls.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace posix_files {

// The mode counts only when the flags create a file.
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

SystemCalls& system_calls() {
    // Built on the first call, so static objects elsewhere can use it while they are being
    // constructed.
    static SystemCalls system;
    return system;
}

}  // namespace posix_files
