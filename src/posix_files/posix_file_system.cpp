/*
 * Carries out file operations on plain descriptors through the SystemCalls object the class was
 * given, and turns each failure into a FileError by way of failure_of. That sorting starts from
 * errno, so errno has to be read before another call can change it. Methods that work on a
 * caller's file path mostly hand it over, which lets ENOENT be split into a missing file and a
 * missing directory. Methods on an open handle have no path and use failed() or the bare error.
 * The current directory is asked of the system directly, not through SystemCalls.
 */
#include "posix_files/posix_file_system.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include "posix/retry.hpp"
#include "posix_files/failure_kinds.hpp"
#include "posix_files/path_directory.hpp"

namespace posix_files {

using files::FileError;
using files::FileFacts;
using files::FileKind;
using files::FileOffset;
using files::Handle;
using files::Outcome;

namespace {

// stat follows links, so Link turns up when facts_of asks lstat instead.
FileKind kind_of(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::Regular;
    if (S_ISDIR(mode)) return FileKind::Directory;
    if (S_ISCHR(mode)) return FileKind::CharacterDevice;
    if (S_ISBLK(mode)) return FileKind::BlockDevice;
    if (S_ISFIFO(mode)) return FileKind::Fifo;
    if (S_ISSOCK(mode)) return FileKind::Socket;
    if (S_ISLNK(mode)) return FileKind::Link;
    return FileKind::Other;
}

// Device and inode number together identify a file: two paths or handles with the same pair reach
// the same one.
FileFacts facts_from(const struct stat& status) {
    return {kind_of(status.st_mode), static_cast<std::uint64_t>(status.st_dev),
            static_cast<std::uint64_t>(status.st_ino)};
}

// Has to run straight after the failing call, while errno is still its own. Without a path there
// is no directory to look at, so ENOENT comes out as Missing.
FileError failed() {
    return failure_of(errno);
}

// A transfer's count, or its failure; a signal before any byte moved makes
// the call again.
template <typename Transfer>
Outcome<std::size_t> transferred(Transfer&& transfer) {
    const ssize_t count = posix::retry_on_interrupt(transfer);
    // Tested before the cast, which would turn -1 into a huge count.
    if (count < 0) return {0, failed()};
    return {static_cast<std::size_t>(count), {}};
}

// fsync of `fd`: a file system with nothing to make durable (EINVAL,
// EROFS) counts as done.
FileError made_durable(SystemCalls& calls, int fd) {
    if (posix::retry_on_interrupt([&] { return calls.fsync(fd); }) == 0) return {};
    if (errno == EINVAL || errno == EROFS) return {};
    return failed();
}

}  // namespace

Outcome<Handle> PosixFileSystem::open(const std::string& path, files::Access access,
                                      files::Creation creation) {
    // Never blocking, so that a FIFO with no writer cannot hold the open
    // up; new files get mode 0666 less the umask.
    int flags = (access == files::Access::Read ? O_RDONLY : O_RDWR) | O_NONBLOCK | O_CLOEXEC;
    const bool creating = creation == files::Creation::CreateNew;
    // O_EXCL makes the open fail with EEXIST when the name is taken, so creating never opens a
    // file that was already there.
    if (creating) flags |= O_CREAT | O_EXCL | O_NOFOLLOW;
    const int fd =
        posix::retry_on_interrupt([&] { return calls_.open(path.c_str(), flags, 0666); });
    if (fd < 0) return {files::kNoHandle, failure_of(errno, path, creating, calls_)};
    return {fd, {}};
}

// Reads from the descriptor's own offset and moves it on by the count. Fewer bytes than asked is a
// success, not an error.
Outcome<std::size_t> PosixFileSystem::read(Handle file, void* bytes, std::size_t count) {
    return transferred([&] { return calls_.read(file, bytes, count); });
}

// Leaves the descriptor's offset where it was. A pipe cannot be read this way: pread fails with
// ESPIPE, which no kind lists, so the caller gets Other.
Outcome<std::size_t> PosixFileSystem::read_at(Handle file, void* bytes, std::size_t count,
                                              FileOffset offset) {
    return transferred(
        [&] { return calls_.pread(file, bytes, count, static_cast<off_t>(offset)); });
}

// A short write is returned as it is: 100 bytes asked and 60 taken gives the value 60 and no
// error, so the caller has to compare the counts.
Outcome<std::size_t> PosixFileSystem::write_at(Handle file, const void* bytes, std::size_t count,
                                               FileOffset offset) {
    Outcome<std::size_t> written =
        transferred([&] { return calls_.pwrite(file, bytes, count, static_cast<off_t>(offset)); });
    // A write that takes no bytes at all means the disk is full.
    if (!written.error && written.value == 0 && count > 0)
        written.error = {values::FileFailure::NoRoom, ENOSPC};
    return written;
}

FileError PosixFileSystem::truncate(Handle file, FileOffset length) {
    if (posix::retry_on_interrupt(
            [&] { return calls_.ftruncate(file, static_cast<off_t>(length)); }) == 0)
        return {};
    return failed();
}

// Finds the length by moving the descriptor's offset to the end. A read() after it starts from
// there, while read_at and write_at are not affected.
Outcome<FileOffset> PosixFileSystem::size(Handle file) {
    const off_t length = calls_.lseek(file, 0, SEEK_END);
    if (length < 0) return {0, failed()};
    return {static_cast<FileOffset>(length), {}};
}

FileError PosixFileSystem::flush(Handle file) {
    return made_durable(calls_, file);
}

// fsync of a file does not promise that its name has reached the disk, so the directory holding
// the name is flushed too: "data" for "data/log", "." for a bare "log".
FileError PosixFileSystem::flush_directory_entry(const std::string& path) {
    const std::string directory = directory_part(path).value_or(".");
    const int fd = posix::retry_on_interrupt(
        [&] { return calls_.open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0); });
    if (fd < 0) return failed();
    // The result is worked out before the close, which may overwrite errno.
    const FileError error = made_durable(calls_, fd);
    calls_.close(fd);
    return error;
}

Outcome<bool> PosixFileSystem::lock(Handle file, files::LockKind kind) {
    const int operation = kind == files::LockKind::Shared ? LOCK_SH : LOCK_EX;
    // The steady clock keeps the wait the same length when the system time is set meanwhile.
    const auto give_up = std::chrono::steady_clock::now() + calls_.lock_wait();
    for (;;) {
        if (calls_.flock(file, operation | LOCK_NB) == 0) return {true, {}};
        const int error = errno;
        if (error == EINTR) continue;
        if (error != EWOULDBLOCK) return {false, failure_of(error)};
        // Looked at only after a failed try, so even a wait of zero tries once. With 2000 ms and
        // pauses of 5 ms there are about 400 tries at most.
        if (std::chrono::steady_clock::now() >= give_up) return {false, {}};
        std::this_thread::sleep_for(calls_.lock_retry_pause());
    }
}

Outcome<FileFacts> PosixFileSystem::facts(Handle file) {
    struct stat status {};
    if (calls_.fstat(file, &status) != 0) return {{}, failed()};
    return {facts_from(status), {}};
}

// For a link whose target is gone, following it fails with ENOENT, while FollowLinks::No succeeds
// and reports the link itself.
Outcome<FileFacts> PosixFileSystem::facts_of(const std::string& path, FollowLinks follow) {
    struct stat status {};
    const int result = follow == FollowLinks::Yes ? calls_.stat(path.c_str(), &status)
                                                  : calls_.lstat(path.c_str(), &status);
    if (result != 0) return {{}, failure_of(errno, path, false, calls_)};
    return {facts_from(status), {}};
}

// unlink needs write permission on the directory, not on the file, so a write-protected file could
// be removed without complaint. This asks about the file itself, with the effective user and
// group.
FileError PosixFileSystem::check_may_delete(const std::string& path) {
    if (calls_.faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) return {};
    const FileError error = failure_of(errno, path, false, calls_);
    // Only a refusal protects the file; whatever else kept the check from
    // answering, the removal itself meets and tells.
    if (error.failure == values::FileFailure::Refused ||
        error.failure == values::FileFailure::ReadOnlyFileSystem)
        return error;
    return {};
}

// Takes the name away; a handle still open goes on reaching the file's contents.
FileError PosixFileSystem::remove(const std::string& path) {
    if (posix::retry_on_interrupt([&] { return calls_.unlink(path.c_str()); }) == 0) return {};
    return failure_of(errno, path, false, calls_);
}

void PosixFileSystem::close(Handle file) noexcept {
    // A close that a signal interrupts has released the handle all the
    // same, so it is not made again.
    calls_.close(file);
}

std::string PosixFileSystem::current_directory() {
    std::vector<char> buffer(4096);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) return buffer.data();
        // The buffer doubles from 4096 while the path does not fit, up to 2097152, the first size
        // above the limit. After that, or on another error, "." is the answer, which still names
        // the current directory in a relative path.
        if (errno != ERANGE || buffer.size() > (1U << 20)) return ".";
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace posix_files
