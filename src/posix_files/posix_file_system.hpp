// The file system on POSIX, through a set of system calls (the system's
// own unless a test gives others).
#pragma once

#include "files/file_system.hpp"
#include "posix_files/system_calls.hpp"

namespace posix_files {

// Keeps no table of open files: a Handle is the descriptor itself, so whoever opened it has to
// close it.
class PosixFileSystem : public files::FileSystem {
  public:
    explicit PosixFileSystem(SystemCalls& calls = system_calls()) : calls_(calls) {}

    files::Outcome<files::Handle> open(const std::string& path, files::Access access,
                                       files::Creation creation) override;
    files::Outcome<std::size_t> read(files::Handle file, void* bytes, std::size_t count) override;
    files::Outcome<std::size_t> read_at(files::Handle file, void* bytes, std::size_t count,
                                        files::FileOffset offset) override;
    files::Outcome<std::size_t> write_at(files::Handle file, const void* bytes, std::size_t count,
                                         files::FileOffset offset) override;
    files::FileError truncate(files::Handle file, files::FileOffset length) override;
    files::Outcome<files::FileOffset> size(files::Handle file) override;
    files::FileError flush(files::Handle file) override;
    files::FileError flush_directory_entry(const std::string& path) override;
    // True means the lock is held. False without an error means another holder kept it for the
    // whole wait; false with an error means the lock could not be tried.
    files::Outcome<bool> lock(files::Handle file, files::LockKind kind) override;
    files::Outcome<files::FileFacts> facts(files::Handle file) override;
    files::Outcome<files::FileFacts> facts_of(const std::string& path, FollowLinks follow) override;
    // Only asks and removes nothing. remove() does not call it, so the caller has to ask first.
    files::FileError check_may_delete(const std::string& path) override;
    files::FileError remove(const std::string& path) override;
    // Reports no failure, so a caller who must know that the data is durable calls flush() before.
    void close(files::Handle file) noexcept override;
    std::string current_directory() override;

  private:
    // Held by reference: the SystemCalls given has to outlive this object.
    SystemCalls& calls_;
};

// Puts the file system over `replacement` in use for as long as this
// lives.
class SystemCallsReplaced {
  public:
    explicit SystemCallsReplaced(SystemCalls& replacement) : files_(replacement), in_use_(files_) {}

  private:
    // Declared before in_use_, which is built on it and, members being destroyed in reverse order,
    // goes first.
    PosixFileSystem files_;
    files::FileSystemInUse in_use_;
};

}  // namespace posix_files
