#include "files/appender.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "files/os_errors.hpp"
#include "values/run_error.hpp"

namespace files {

namespace {

// How far back from the end a 0x1A is looked for.
constexpr off_t kLookBack = 128;

// Writes all of `bytes` at `offset`; the errno of the failure otherwise.
// A write that takes no bytes at all means the disk is full.
int write_all(int fd, const char* bytes, std::size_t count, off_t offset) {
    while (count > 0) {
        const ssize_t written = ::pwrite(fd, bytes, count, offset);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (written == 0) return ENOSPC;
        bytes += written;
        count -= static_cast<std::size_t>(written);
        offset += written;
    }
    return 0;
}

// Reads up to `count` bytes at `offset`; fewer when the file is shorter.
std::string read_at(int fd, std::size_t count, off_t offset) {
    std::string bytes(count, '\0');
    std::size_t got = 0;
    while (got < count) {
        const ssize_t read =
            ::pread(fd, bytes.data() + got, count - got, offset + static_cast<off_t>(got));
        if (read < 0) {
            if (errno == EINTR) continue;
            raise_os_error(FileOperation::Read, errno, {});
        }
        if (read == 0) break;
        got += static_cast<std::size_t>(read);
    }
    bytes.resize(got);
    return bytes;
}

}  // namespace

Appender::Appender(int fd) : fd_(fd) {
    const off_t length = ::lseek(fd_, 0, SEEK_END);
    if (length < 0) raise_os_error(FileOperation::Read, errno, {});

    // Only the last 128 bytes are searched. They are read as one block
    // rather than until the end of the data, which a device that never
    // ends would not have.
    const off_t tail_start = std::max<off_t>(0, length - kLookBack);
    const std::string tail =
        read_at(fd_, static_cast<std::size_t>(length - tail_start), tail_start);
    original_length_ = tail_start + static_cast<off_t>(tail.size());
    const auto end_of_data = tail.find(static_cast<char>(kEndOfFileByte));
    if (end_of_data == std::string::npos) {
        write_start_ = original_length_;
    } else {
        write_start_ = tail_start + static_cast<off_t>(end_of_data);
        overwritten_ = tail.substr(end_of_data);
    }
    write_position_ = write_start_;
}

void Appender::write_line(std::string_view text) {
    put(text);
    put("\r\n");
}

void Appender::finish() {
    write_out();
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) fail(errno);
    // EINVAL and EROFS: the file is a device or the like, which has nothing
    // to make durable.
}

void Appender::restore() noexcept {
    fill_ = 0;
    if (!written_ || restored_) return;
    restored_ = true;
    // The results are not acted on: the failure being reported is the one
    // that made the append fail. Cutting first frees what was added, so
    // putting back the overwritten bytes (all within the old length) needs
    // no room; and should the cut fail, the 0x1A put back still ends the
    // data before the partial record.
    [[maybe_unused]] const int cut = ::ftruncate(fd_, original_length_);
    [[maybe_unused]] const int put_back =
        write_all(fd_, overwritten_.data(), overwritten_.size(), write_start_);
    [[maybe_unused]] const int synced = ::fsync(fd_);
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
    written_ = true;
    if (const int error = write_all(fd_, buffer_.data(), fill_, write_position_); error != 0) {
        fail(error);
    }
    write_position_ += static_cast<off_t>(fill_);
    fill_ = 0;
}

void Appender::fail(int error) {
    restore();
    raise_os_error(FileOperation::Write, error, {});
}

}  // namespace files
