// The port's UUCP lock file, the mark that minicom, cu and the other serial programs leave
// in the lock directory while they use a port, and look for before they open one.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace voximark {

// "LCK.." and the device's name under /dev with each "/" as "_": /dev/ttyS0 gives
// LCK..ttyS0, /dev/pts/3 gives LCK..pts_3.
std::string lock_file_name(std::string_view device);

// The lock file in the directory for a device, named after the device it leads to, so that
// /dev/modem and /dev/ttyS0 share one lock when one is a link to the other.
std::string lock_file_path(const std::string& directory, const std::string& device);

// A lock file's bytes for a process: its PID right-aligned in ten characters, and a newline.
std::string lock_file_content(pid_t pid);

// The process a lock file's bytes name, or nothing when they name none.
std::optional<pid_t> lock_file_pid(std::string_view content);

enum class StaleLock {
    Removed,   // the lock still named the process that has ended, and is gone
    Gone,      // no lock was there any more
    Replaced,  // the lock names another process now, and is left in place
    Failed,    // it could not be moved aside; the problem says why
};

// Removes the lock file at `path`, in `directory`, that named the process `stale`, which has
// ended, unless it has changed since it was read: another program may have removed the
// leftover and taken the port between the reading and the removal.
StaleLock remove_stale_lock(const std::string& directory, const std::string& path, pid_t stale,
                            std::string& problem);

// The port's lock, held from construction until release() or destruction, which remove the
// file again if it still names this process. A lock left by a process that has ended is
// removed and taken. Where the lock directory is missing or may not be written, nothing is
// held and problem() says why: the line's own lock still keeps other programs out.
class UucpLock {
  public:
    // Throws PortInUseError when a running process holds the lock, or when the lock file
    // names no process at all and so may be another program's lock in the making.
    UucpLock(const std::string& directory, const std::string& device);
    ~UucpLock() { release(); }
    UucpLock(UucpLock&& other) noexcept;
    UucpLock& operator=(UucpLock&&) = delete;
    UucpLock(const UucpLock&) = delete;
    UucpLock& operator=(const UucpLock&) = delete;

    bool held() const { return held_; }
    const std::string& path() const { return path_; }
    // Why no lock is held; empty while one is.
    const std::string& problem() const { return problem_; }
    // The process whose leftover lock was removed, if there was one.
    std::optional<pid_t> stale_pid() const { return stale_pid_; }

    void release() noexcept;

  private:
    bool link_into_place(const std::string& directory, const std::string& temporary,
                         const std::string& device);

    std::string path_;
    bool held_ = false;
    std::string problem_;
    std::optional<pid_t> stale_pid_;
};

}  // namespace voximark
