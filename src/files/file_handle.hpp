// A file's handle that is closed, through the system calls in use, when it
// goes out of scope.
#pragma once

#include <utility>

#include "files/system_calls.hpp"

namespace files {

class FileHandle {
  public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle() { reset(); }
    FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileHandle& operator=(FileHandle&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    int get() const { return fd_; }
    bool is_open() const { return fd_ >= 0; }

    // What close() says is not looked at: a handle is only dropped once its
    // data has been made durable, or when it was only read. A close that
    // a signal interrupts has released the handle all the same, so it is
    // not made again.
    void reset() noexcept {
        if (fd_ >= 0) {
            system_calls().close(fd_);
            fd_ = -1;
        }
    }

  private:
    int fd_ = -1;
};

}  // namespace files
