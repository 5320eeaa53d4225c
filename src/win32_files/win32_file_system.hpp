// The file system on Windows, through the Win32 calls. A files::Handle is
// a slot in this file system's own table of Win32 handles.
#pragma once

#include <windows.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "files/file_system.hpp"

namespace win32_files {

class Win32FileSystem : public files::FileSystem {
  public:
    // `lock_wait` is how long a lock another copy holds is waited for: it
    // holds one only while it reads the directory at start, writes one
    // record or removes the file.
    explicit Win32FileSystem(std::chrono::milliseconds lock_wait = std::chrono::milliseconds(2000))
        : lock_wait_(lock_wait) {}
    ~Win32FileSystem() override;
    Win32FileSystem(const Win32FileSystem&) = delete;
    Win32FileSystem& operator=(const Win32FileSystem&) = delete;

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
    files::Outcome<bool> lock(files::Handle file, files::LockKind kind) override;
    files::Outcome<files::FileFacts> facts(files::Handle file) override;
    files::Outcome<files::FileFacts> facts_of(const std::string& path, FollowLinks follow) override;
    files::FileError check_may_delete(const std::string& path) override;
    files::FileError remove(const std::string& path) override;
    void close(files::Handle file) noexcept override;
    std::string current_directory() override;

  private:
    HANDLE handle_of(files::Handle file);

    std::chrono::milliseconds lock_wait_;
    std::mutex table_lock_;
    // Slot i holds the handle files::Handle i stands for; a closed slot
    // holds INVALID_HANDLE_VALUE and is used again.
    std::vector<HANDLE> handles_;
};

}  // namespace win32_files
