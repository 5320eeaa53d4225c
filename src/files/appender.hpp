// Writing whole lines at the end of a file open for appending. Writing
// starts at the first 0x1A byte within the last 128 bytes (which the first
// byte written replaces), or else at the end of the file. The bytes gather
// in a buffer and go out a buffer-full at a time and when the file is
// finished, which also makes them durable.
//
// An append either completes or leaves no trace: when writing fails part-way
// (a full disk, the file-size limit, an I/O error), the file is brought back
// to the length and the bytes it had when it was opened, so no partial
// record stays behind, and then the error is raised.
//
// The first line written starts with CR LF when the data before the place
// where writing starts does not end in a line end (or the comma that ends
// an item): without it, the new line would run on from the last item
// already there, and read back as part of it.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "files/file_system.hpp"
#include "files/transfer_buffer.hpp"

namespace files {

class Appender {
  public:
    // Finds where writing starts in the file open for reading and writing
    // as `fd`, and keeps what is there for a restore.
    explicit Appender(Handle fd);

    // Where the first byte written goes, and the bytes the first line
    // written is put in front of it and followed by (CR LF where the data
    // before does not end a line; what follows the 0x1A replaced).
    FileOffset write_start() const { return write_start_; }
    std::string bytes_written_for(std::string_view line) const;

    void write_line(std::string_view text);
    // Writes the buffered bytes out and makes the file durable; a file
    // that was not written to is left alone.
    void finish();
    // Brings the file back to what it held when it was opened. Safe to
    // call more than once.
    void restore() noexcept;

  private:
    void put(std::string_view bytes);
    void write_out();
    [[noreturn]] void fail(const FileError& error);

    Handle fd_;
    // The file as it was found: its length, and the bytes from where writing
    // starts to its end (at most 128, a 0x1A and what follows it).
    FileOffset original_length_ = 0;
    FileOffset write_start_ = 0;
    std::string overwritten_;
    FileOffset write_position_ = 0;
    std::array<char, kAppendBufferSize> buffer_{};
    std::size_t fill_ = 0;
    bool needs_line_end_ = false;  // before the first line written
    bool written_ = false;         // some bytes have reached the file
    bool all_written_ = false;     // every byte has, and only durability is missing
    bool restored_ = false;
};

}  // namespace files
