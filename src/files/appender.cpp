#include "files/appender.hpp"

#include <algorithm>

#include "files/failure_table.hpp"
#include "files/text_bytes.hpp"
#include "values/run_error.hpp"

namespace files {

namespace {

// How far back from the end a 0x1A is looked for.
constexpr FileOffset kLookBack = 128;

struct WriteResult {
    FileError error;
    std::size_t written = 0;  // the bytes that reached the file
};

// Writes all of `bytes` at `offset`.
WriteResult write_all(Handle fd, const char* bytes, std::size_t count, FileOffset offset) {
    WriteResult result;
    while (result.written < count) {
        const Outcome<std::size_t> written =
            file_system().write_at(fd, bytes + result.written, count - result.written,
                                   offset + static_cast<FileOffset>(result.written));
        if (written.error) {
            result.error = written.error;
            return result;
        }
        result.written += written.value;
    }
    return result;
}

// Reads up to `count` bytes at `offset`; fewer when the file is shorter.
std::string read_at(Handle fd, std::size_t count, FileOffset offset) {
    std::string bytes(count, '\0');
    std::size_t got = 0;
    while (got < count) {
        const Outcome<std::size_t> read = file_system().read_at(
            fd, bytes.data() + got, count - got, offset + static_cast<FileOffset>(got));
        if (read.error) raise_failure(values::FileAction::Read, read.error);
        if (read.value == 0) break;
        got += read.value;
    }
    bytes.resize(got);
    return bytes;
}

}  // namespace

Appender::Appender(Handle fd) : fd_(fd) {
    const Outcome<FileOffset> size = file_system().size(fd_);
    if (size.error) raise_failure(values::FileAction::Read, size.error);
    const FileOffset length = size.value;

    // Only the last 128 bytes are searched, and the byte before them is
    // read too, to see how the data before a 0x1A at their start ends. They
    // are read as one block rather than until the end of the data, which a
    // device that never ends would not have.
    const FileOffset tail_start = std::max<FileOffset>(0, length - kLookBack);
    const FileOffset read_start = std::max<FileOffset>(0, tail_start - 1);
    const std::string bytes =
        read_at(fd_, static_cast<std::size_t>(length - read_start), read_start);
    original_length_ = read_start + static_cast<FileOffset>(bytes.size());
    const auto tail_offset = static_cast<std::size_t>(tail_start - read_start);
    const auto end_of_data = tail_offset <= bytes.size()
                                 ? bytes.find(static_cast<char>(kEndOfFileByte), tail_offset)
                                 : std::string::npos;
    if (end_of_data == std::string::npos) {
        write_start_ = original_length_;
    } else {
        write_start_ = read_start + static_cast<FileOffset>(end_of_data);
        overwritten_ = bytes.substr(end_of_data);
    }
    write_position_ = write_start_;
    if (write_start_ > read_start) {
        const char before = bytes[static_cast<std::size_t>(write_start_ - read_start) - 1];
        // After a comma the next item starts afresh; a line end there would
        // read as an empty item of its own.
        needs_line_end_ = before != values::kCarriageReturn && before != values::kLineFeed &&
                          before != values::kComma;
    }
}

std::string Appender::bytes_written_for(std::string_view line) const {
    std::string bytes;
    if (needs_line_end_) bytes += kLineEnd;
    bytes += line;
    bytes += kLineEnd;
    if (bytes.size() < overwritten_.size()) bytes += overwritten_.substr(bytes.size());
    return bytes;
}

void Appender::write_line(std::string_view text) {
    if (needs_line_end_) {
        needs_line_end_ = false;
        put(kLineEnd);
    }
    put(text);
    put(kLineEnd);
}

void Appender::finish() {
    write_out();
    all_written_ = written_;
    if (!written_) return;
    if (const FileError error = file_system().flush(fd_)) fail(error);
}

void Appender::restore() noexcept {
    fill_ = 0;
    if (!written_ || restored_) return;
    restored_ = true;
    // The results are acted on only to keep a partial record from being
    // read: the failure being reported is the one that made the append
    // fail. Cutting first frees what was added, so putting back the
    // overwritten bytes (all within the old length) needs no room.
    const bool cut = !file_system().truncate(fd_, original_length_);
    // Should the cut fail, a record that reached the file whole stays as it
    // is; of one that did not, a 0x1A where writing started still ends the
    // data before what was written.
    if (!cut && all_written_) return;
    std::string put_back = overwritten_;
    if (!cut && put_back.empty()) put_back.assign(1, static_cast<char>(kEndOfFileByte));
    [[maybe_unused]] const WriteResult put =
        write_all(fd_, put_back.data(), put_back.size(), write_start_);
    [[maybe_unused]] const FileError synced = file_system().flush(fd_);
}

void Appender::put(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t room = buffer_.size() - fill_;
        const std::size_t taken = std::min(room, bytes.size());
        std::copy_n(bytes.data(), taken, buffer_.data() + fill_);
        fill_ += taken;
        bytes.remove_prefix(taken);
        if (fill_ == buffer_.size()) write_out();
    }
}

void Appender::write_out() {
    if (fill_ == 0) return;
    const WriteResult result = write_all(fd_, buffer_.data(), fill_, write_position_);
    if (result.written > 0) written_ = true;
    if (result.error) fail(result.error);
    write_position_ += static_cast<FileOffset>(fill_);
    fill_ = 0;
}

void Appender::fail(const FileError& error) {
    restore();
    raise_failure(values::FileAction::Write, error);
}

}  // namespace files
