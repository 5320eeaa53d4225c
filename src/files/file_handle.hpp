// An open file's handle that is closed, through the file system in use,
// when it goes out of scope.
#pragma once

#include <utility>

#include "files/file_system.hpp"

namespace files {

class FileHandle {
  public:
    FileHandle() = default;
    explicit FileHandle(Handle file) : file_(file) {}
    ~FileHandle() { reset(); }
    FileHandle(FileHandle&& other) noexcept : file_(std::exchange(other.file_, kNoHandle)) {}
    FileHandle& operator=(FileHandle&& other) noexcept {
        if (this != &other) {
            reset();
            file_ = std::exchange(other.file_, kNoHandle);
        }
        return *this;
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    Handle get() const { return file_; }
    bool is_open() const { return file_ != kNoHandle; }
    void reset() noexcept {
        if (file_ != kNoHandle) file_system().close(std::exchange(file_, kNoHandle));
    }

  private:
    Handle file_ = kNoHandle;
};

}  // namespace files
