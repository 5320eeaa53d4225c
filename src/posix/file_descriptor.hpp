// An operating-system file handle that is closed when it goes out of scope.
#pragma once

#include <unistd.h>

#include <utility>

namespace posix {

// The system's own close().
struct SystemClose {
    static void close(int fd) noexcept { ::close(fd); }
};

// `Close::close(fd)` releases the handle: the system's own call, or one a
// layer routes through calls a test can replace.
template <typename Close>
class BasicFileDescriptor {
  public:
    BasicFileDescriptor() = default;
    explicit BasicFileDescriptor(int fd) : fd_(fd) {}
    ~BasicFileDescriptor() { reset(); }
    BasicFileDescriptor(BasicFileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    BasicFileDescriptor& operator=(BasicFileDescriptor&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    BasicFileDescriptor(const BasicFileDescriptor&) = delete;
    BasicFileDescriptor& operator=(const BasicFileDescriptor&) = delete;

    int get() const { return fd_; }
    bool is_open() const { return fd_ >= 0; }

    // What close() says is not looked at: a handle is only dropped this way
    // once its data has been made durable, or when it was only read. A
    // close that a signal interrupts has released the handle all the same,
    // so it is not made again.
    void reset() noexcept {
        if (fd_ >= 0) {
            Close::close(fd_);
            fd_ = -1;
        }
    }

  private:
    int fd_ = -1;
};

using FileDescriptor = BasicFileDescriptor<SystemClose>;

}  // namespace posix
