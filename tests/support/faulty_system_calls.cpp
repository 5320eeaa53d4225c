/*
 * Sends system calls through a counter that looks for a listed fault, then either sets the fault's
 * errno and returns -1 or goes on to the base class. The overrides hand the real call as a lambda
 * to call() or, where bytes are moved, to transfer(), which may lower the count first. The
 * after_call hook runs last, on failures too, and errno is put back after it.
 */
#include "support/faulty_system_calls.hpp"

#include <cerrno>

namespace testing_support {

std::string name_of(Call call) {
    // Indexed by the value of Call, so the order must follow the enum. A new kind needs its name
    // here and a higher kCallKinds, which also sizes counts_.
    static const char* const names[kCallKinds] = {
        "open",  "read", "pread",     "pwrite", "fsync", "ftruncate", "lseek",
        "fstat", "stat", "faccessat", "unlink", "close", "flock",
    };
    return names[static_cast<std::size_t>(call)];
}

const Fault* FaultySystemCalls::fault_for(Call call) {
    // Counted before the search, so the first call has number 1. With nth = 2 for Pread, the first
    // and third pread do not match, while nth = 0 matches them all. The earliest match in the list
    // wins.
    const int nth = ++counts_[static_cast<std::size_t>(call)];
    for (const Fault& fault : faults_) {
        if (fault.call == call && (fault.nth == 0 || fault.nth == nth)) return &fault;
    }
    return nullptr;
}

// A call that fails with the fault's error, or is the system's own.
// (A call that moves no bytes: a short count never applies to it.)
template <typename Result, typename Real>
Result FaultySystemCalls::call(Call kind, Real real) {
    // No short count is below 0, so a fault without an error leaves the call as it is.
    return transfer<Result>(kind, 0, [&](std::size_t) { return real(); });
}

// A read or write: it may also go through for fewer bytes.
template <typename Result, typename Real>
Result FaultySystemCalls::transfer(Call kind, std::size_t count, Real real) {
    const Fault* fault = fault_for(kind);
    Result result;
    // An error wins over a short count, and the real call is then not made, so no byte moves.
    if (fault != nullptr && fault->error != 0) {
        errno = fault->error;
        result = -1;
    } else {
        // A short count can only lower the request: with 100, a call for 512 bytes asks for 100
        // and one for 50 still asks for 50.
        result = real(fault != nullptr && fault->short_count && *fault->short_count < count
                          ? *fault->short_count
                          : count);
    }
    const int saved = errno;
    if (after_call) after_call(kind);
    errno = saved;
    return result;
}

int FaultySystemCalls::open(const char* path, int flags, mode_t mode) {
    return call<int>(Call::Open, [&] { return SystemCalls::open(path, flags, mode); });
}
ssize_t FaultySystemCalls::read(int fd, void* bytes, std::size_t count) {
    return transfer<ssize_t>(Call::Read, count,
                             [&](std::size_t n) { return SystemCalls::read(fd, bytes, n); });
}
ssize_t FaultySystemCalls::pread(int fd, void* bytes, std::size_t count, off_t offset) {
    return transfer<ssize_t>(Call::Pread, count, [&](std::size_t n) {
        return SystemCalls::pread(fd, bytes, n, offset);
    });
}
ssize_t FaultySystemCalls::pwrite(int fd, const void* bytes, std::size_t count, off_t offset) {
    return transfer<ssize_t>(Call::Pwrite, count, [&](std::size_t n) {
        return SystemCalls::pwrite(fd, bytes, n, offset);
    });
}
int FaultySystemCalls::fsync(int fd) {
    return call<int>(Call::Fsync, [&] { return SystemCalls::fsync(fd); });
}
int FaultySystemCalls::ftruncate(int fd, off_t length) {
    return call<int>(Call::Ftruncate, [&] { return SystemCalls::ftruncate(fd, length); });
}
off_t FaultySystemCalls::lseek(int fd, off_t offset, int whence) {
    return call<off_t>(Call::Lseek, [&] { return SystemCalls::lseek(fd, offset, whence); });
}
int FaultySystemCalls::fstat(int fd, struct stat* status) {
    return call<int>(Call::Fstat, [&] { return SystemCalls::fstat(fd, status); });
}
int FaultySystemCalls::stat(const char* path, struct stat* status) {
    return call<int>(Call::Stat, [&] { return SystemCalls::stat(path, status); });
}
int FaultySystemCalls::faccessat(int directory_fd, const char* path, int mode, int flags) {
    return call<int>(Call::Faccessat,
                     [&] { return SystemCalls::faccessat(directory_fd, path, mode, flags); });
}
int FaultySystemCalls::unlink(const char* path) {
    return call<int>(Call::Unlink, [&] { return SystemCalls::unlink(path); });
}
// A close that fails has released the handle all the same, as on Linux.
int FaultySystemCalls::close(int fd) {
    const Fault* fault = fault_for(Call::Close);
    // Closed before the fault is applied: going through call() would skip this on an error and
    // leave the descriptor open.
    int result = SystemCalls::close(fd);
    if (fault != nullptr && fault->error != 0) {
        errno = fault->error;
        result = -1;
    }
    const int saved = errno;
    if (after_call) after_call(Call::Close);
    errno = saved;
    return result;
}
int FaultySystemCalls::flock(int fd, int operation) {
    return call<int>(Call::Flock, [&] { return SystemCalls::flock(fd, operation); });
}

}  // namespace testing_support
