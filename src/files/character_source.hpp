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

#include "files/transfer_buffer.hpp"

namespace files {

class CharacterSource {
  public:
    explicit CharacterSource(int fd) : fd_(fd) {}

    // The next byte, or nothing at the end of the data.
    std::optional<std::uint8_t> take();
    // The byte `take` returned last comes back at the next `take`.
    void push_back();
    // The end-of-file test: true exactly when the next `take` meets the end.
    bool at_end();

  private:
    bool refill();

    int fd_;
    std::array<std::uint8_t, kTransferBufferSize> buffer_{};
    std::size_t fill_ = 0;
    std::size_t next_ = 0;
    bool end_reached_ = false;
};

}  // namespace files
