// The POSIX calls the file system is made of: every call that touches a
// file goes through one SystemCalls, so that a test can put another in its
// place (to make a given call fail, or write fewer bytes than asked) and
// watch what the program then does. Each member does exactly what the
// system call of its name does, errno included.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>

namespace posix_files {

class SystemCalls {
  public:
    virtual ~SystemCalls() = default;

    virtual int open(const char* path, int flags, mode_t mode);
    virtual ssize_t read(int fd, void* bytes, std::size_t count);
    virtual ssize_t pread(int fd, void* bytes, std::size_t count, off_t offset);
    virtual ssize_t pwrite(int fd, const void* bytes, std::size_t count, off_t offset);
    virtual int fsync(int fd);
    virtual int ftruncate(int fd, off_t length);
    virtual off_t lseek(int fd, off_t offset, int whence);
    virtual int fstat(int fd, struct stat* status);
    virtual int stat(const char* path, struct stat* status);
    virtual int lstat(const char* path, struct stat* status);
    virtual int faccessat(int directory_fd, const char* path, int mode, int flags);
    virtual int unlink(const char* path);
    virtual int close(int fd);
    virtual int flock(int fd, int operation);

    // How long a lock another copy holds is waited for before the file
    // counts as locked by another program, and the pause between tries.
    // Another copy holds it only while it reads the directory at start,
    // writes one record or removes the file: far less than this, even on
    // a slow disk.
    virtual std::chrono::milliseconds lock_wait() const { return std::chrono::milliseconds(2000); }
    virtual std::chrono::milliseconds lock_retry_pause() const {
        return std::chrono::milliseconds(5);
    }
};

// The system's own calls.
SystemCalls& system_calls();

}  // namespace posix_files
