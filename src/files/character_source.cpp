#include "files/character_source.hpp"

#include <unistd.h>

#include <cassert>
#include <cerrno>

#include "files/os_errors.hpp"
#include "files/system_calls.hpp"

namespace files {

std::optional<std::uint8_t> CharacterSource::take() {
    if (end_reached_) return std::nullopt;
    if (next_ == fill_ && !refill()) {
        end_reached_ = true;
        return std::nullopt;
    }
    if (buffer_[next_] == kEndOfFileByte) {
        end_reached_ = true;
        return std::nullopt;
    }
    return buffer_[next_++];
}

void CharacterSource::push_back() {
    // The byte taken last is always still in the buffer: a refill happens
    // only when the buffer is used up, right before a byte is taken.
    assert(next_ > 0);
    --next_;
}

bool CharacterSource::at_end() {
    if (!take()) return true;
    push_back();
    return false;
}

bool CharacterSource::refill() {
    for (;;) {
        const ssize_t got = system_calls().read(fd_, buffer_.data(), buffer_.size());
        if (got >= 0) {
            fill_ = static_cast<std::size_t>(got);
            next_ = 0;
            return got > 0;
        }
        if (errno != EINTR) raise_os_error(FileOperation::Read, errno, {});
    }
}

}  // namespace files
