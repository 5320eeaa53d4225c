// System calls under the POSIX file system that fail where a test says: the n-th
// call of a kind fails with an errno, or writes (or reads) fewer bytes
// than asked. Every other call is the system's own, and every call is
// counted.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "posix_files/posix_file_system.hpp"

namespace testing_support {

enum class Call {
    Open,
    Read,
    Pread,
    Pwrite,
    Fsync,
    Ftruncate,
    Lseek,
    Fstat,
    Stat,
    Faccessat,
    Unlink,
    Close,
    Flock,
};
inline constexpr std::size_t kCallKinds = 13;

std::string name_of(Call call);

struct Fault {
    Call call;
    int nth = 1;  // 1 for the first call of the kind; 0 for every call
    int error = 0;
    // Instead of an error: the call goes through for at most this many
    // bytes (reads and writes only).
    std::optional<std::size_t> short_count;
};

class FaultySystemCalls : public posix_files::SystemCalls {
  public:
    explicit FaultySystemCalls(std::vector<Fault> faults = {}) : faults_(std::move(faults)) {}

    int calls(Call call) const { return counts_[static_cast<std::size_t>(call)]; }
    // Called after every call made, with its kind (for a crash after it).
    std::function<void(Call)> after_call;

    int open(const char* path, int flags, mode_t mode) override;
    ssize_t read(int fd, void* bytes, std::size_t count) override;
    ssize_t pread(int fd, void* bytes, std::size_t count, off_t offset) override;
    ssize_t pwrite(int fd, const void* bytes, std::size_t count, off_t offset) override;
    int fsync(int fd) override;
    int ftruncate(int fd, off_t length) override;
    off_t lseek(int fd, off_t offset, int whence) override;
    int fstat(int fd, struct stat* status) override;
    int stat(const char* path, struct stat* status) override;
    int faccessat(int directory_fd, const char* path, int mode, int flags) override;
    int unlink(const char* path) override;
    int close(int fd) override;
    int flock(int fd, int operation) override;

    // A lock held elsewhere is waited for this long: a few tries, not the
    // program's seconds.
    std::chrono::milliseconds lock_wait() const override { return lock_wait_time; }
    std::chrono::milliseconds lock_retry_pause() const override {
        return std::chrono::milliseconds(1);
    }
    std::chrono::milliseconds lock_wait_time{20};

  private:
    // The fault for this call, counting it.
    const Fault* fault_for(Call call);
    template <typename Result, typename Real>
    Result call(Call kind, Real real);
    template <typename Result, typename Real>
    Result transfer(Call kind, std::size_t count, Real real);

    std::vector<Fault> faults_;
    std::array<int, kCallKinds> counts_{};
};

}  // namespace testing_support
