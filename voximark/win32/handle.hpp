// A Windows handle that is closed when it goes out of scope.
#pragma once

#include <windows.h>

#include <utility>

namespace voximark {

class Handle {
  public:
    Handle() = default;
    // CreateEvent reports failure as null, CreateFile as INVALID_HANDLE_VALUE. Both are kept as
    // the latter, so is_open() has one value to test.
    explicit Handle(HANDLE handle) : handle_(handle == nullptr ? INVALID_HANDLE_VALUE : handle) {}
    ~Handle() { reset(); }
    Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
    Handle& operator=(Handle&& other) noexcept {
        // Without this test a move onto itself would close the handle and lose it.
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HANDLE get() const { return handle_; }
    bool is_open() const { return handle_ != INVALID_HANDLE_VALUE; }

    void reset() noexcept {
        if (is_open()) {
            ::CloseHandle(handle_);
            // Marks it closed, so that a later reset() or the destructor does not close a number
            // Windows may have given out again.
            handle_ = INVALID_HANDLE_VALUE;
        }
    }

  private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace voximark
