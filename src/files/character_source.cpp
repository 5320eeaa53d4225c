#include "files/character_source.hpp"

#include <algorithm>
#include <cassert>

#include "files/failure_table.hpp"

namespace files {

CharacterSource CharacterSource::from_start(Handle fd, std::optional<FileOffset> up_to,
                                            std::string then) {
    CharacterSource source(fd);
    source.positioned_ = true;
    source.up_to_ = up_to;
    source.then_ = std::move(then);
    return source;
}

std::optional<std::uint8_t> CharacterSource::take() {
    if (end_reached_) return std::nullopt;
    if (next_ == fill_ && !refill()) {
        end_reached_ = true;
        return std::nullopt;
    }
    if (buffer_[next_] == kEndOfFileByte) {
        end_reached_ = true;
        ended_at_byte_ = true;
        return std::nullopt;
    }
    const std::uint8_t byte = buffer_[next_];
    if (offset() >= furthest_) {
        if (byte == values::kLineFeed && last_looked_at_ != values::kCarriageReturn)
            bare_line_feed_seen_ = true;
        last_looked_at_ = byte;
        furthest_ = offset() + 1;
    }
    ++next_;
    return byte;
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

void CharacterSource::go_back_to(FileOffset offset) {
    assert(offset <= this->offset());
    end_reached_ = false;
    ended_at_byte_ = false;
    if (offset >= buffer_start_) {
        next_ = static_cast<std::size_t>(offset - buffer_start_);
        return;
    }
    // Before the buffer: read again from there. The descriptor's own
    // offset is past it, and only this source reads the descriptor, so
    // reads go by position from now on.
    positioned_ = true;
    buffer_start_ = offset;
    fill_ = 0;
    next_ = 0;
    if (up_to_) then_taken_ = offset > *up_to_ ? static_cast<std::size_t>(offset - *up_to_) : 0;
}

bool CharacterSource::refill() {
    buffer_start_ += static_cast<FileOffset>(fill_);
    next_ = 0;
    fill_ = read_more();
    return fill_ > 0;
}

// Fills the buffer from the file (and, past `up_to_`, from `then_`).
std::size_t CharacterSource::read_more() {
    std::size_t room = buffer_.size();
    if (up_to_) {
        const FileOffset left = *up_to_ - buffer_start_;
        if (left <= 0) {
            const std::size_t taken = std::min(room, then_.size() - then_taken_);
            std::copy_n(then_.data() + then_taken_, taken, buffer_.data());
            then_taken_ += taken;
            return taken;
        }
        room = std::min(room, static_cast<std::size_t>(left));
    }
    const Outcome<std::size_t> got =
        positioned_ ? file_system().read_at(fd_, buffer_.data(), room, buffer_start_)
                    : file_system().read(fd_, buffer_.data(), room);
    if (got.error) raise_failure(values::FileAction::Read, got.error);
    if (got.value > 0) return got.value;
    // The file ends before `up_to_`: what comes after it follows here.
    if (up_to_ && !then_.empty() && then_taken_ == 0) {
        up_to_ = buffer_start_;
        return read_more();
    }
    return 0;
}

}  // namespace files
