// The bytes of a file open for reading, taken one at a time through the
// transfer buffer. The source reports the end at the physical end of the
// file and at a 0x1A byte, which it does not consume; once it has reported
// the end it keeps doing so without touching the file again. The byte taken
// last can be pushed back once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "files/file_system.hpp"
#include "files/text_bytes.hpp"
#include "files/transfer_buffer.hpp"

namespace files {

class CharacterSource {
  public:
    // Reads `fd` from where it stands, as a file open for reading is read;
    // a fresh open leaves it at the start, where the offsets count from.
    explicit CharacterSource(Handle fd) : fd_(fd) {}

    // Reads `fd` from its start with positioned reads, leaving where it
    // stands alone: at most `up_to` bytes of it, then the bytes `then`
    // (what an append would write there), then the end.
    static CharacterSource from_start(Handle fd, std::optional<FileOffset> up_to = std::nullopt,
                                      std::string then = {});

    // The next byte, or nothing at the end of the data.
    std::optional<std::uint8_t> take();
    // The byte `take` returned last comes back at the next `take`.
    void push_back();
    // The end-of-file test: true exactly when the next `take` meets the end.
    bool at_end();
    // The bytes from `offset` on (bytes already taken) are taken again, as
    // they were the first time. The bare LF test is not changed by them.
    void go_back_to(FileOffset offset);

    // Where the next byte `take` returns lies, from the start of the data.
    FileOffset offset() const { return buffer_start_ + static_cast<FileOffset>(next_); }
    // The end was reported at a 0x1A byte (at `offset()`), not at the
    // physical end.
    bool ended_at_end_of_file_byte() const { return ended_at_byte_; }
    // Some LF taken so far did not follow a CR: a line end the item rules
    // do not take as one.
    bool bare_line_feed_seen() const { return bare_line_feed_seen_; }

  private:
    bool refill();
    std::size_t read_more();

    Handle fd_;
    bool positioned_ = false;
    std::optional<FileOffset> up_to_;
    std::string then_;
    std::size_t then_taken_ = 0;

    std::array<std::uint8_t, kTransferBufferSize> buffer_{};
    FileOffset buffer_start_ = 0;
    std::size_t fill_ = 0;
    std::size_t next_ = 0;
    bool end_reached_ = false;
    bool ended_at_byte_ = false;
    // The bytes before `furthest_` have been looked at for bare LFs.
    FileOffset furthest_ = 0;
    std::uint8_t last_looked_at_ = 0;
    bool bare_line_feed_seen_ = false;
};

}  // namespace files
