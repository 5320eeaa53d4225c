// Taking the lock file atomically (written under a temporary name, then linked into place),
// telling a live holder from one that has ended, and removing only a lock of our own.

#include "voximark/posix/uucp_lock.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "posix/file_descriptor.hpp"
#include "posix/retry.hpp"
#include "voximark/device_error.hpp"
#include "voximark/quoting.hpp"

namespace voximark {

namespace {

constexpr std::string_view kDevicePrefix = "/dev/";
// Far more than any lock file holds; a bigger file is not a lock file.
constexpr std::size_t kMostLockBytes = 128;
constexpr std::size_t kMostCommandBytes = 100;
// Each round either takes the lock, finds its holder alive, or removes a leftover lock;
// another program taking and leaving the lock again and again between them is not waited
// out for ever.
constexpr int kLinkRounds = 5;
// Readable by all, as the other serial programs make theirs, so that they can see who holds
// the port.
constexpr mode_t kLockMode = 0644;

std::string error_text(int error_number) {
    return std::strerror(error_number);
}

// The file's bytes up to `most`, or nothing with errno set when it cannot be read.
std::optional<std::string> read_small_file(const std::string& path, std::size_t most) {
    const posix::FileDescriptor fd(posix::retry_on_interrupt(
        [&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW); }));
    if (fd.get() < 0) return std::nullopt;
    std::string content;
    std::array<char, 256> buffer;
    while (content.size() < most) {
        const auto got = posix::retry_on_interrupt(
            [&] { return ::read(fd.get(), buffer.data(), buffer.size()); });
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        content.append(buffer.data(), static_cast<std::size_t>(got));
    }
    return content;
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto written =
            posix::retry_on_interrupt([&] { return ::write(fd, bytes.data(), bytes.size()); });
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A process of another user answers EPERM: it is running all the same. A lock naming this
// very process was left by an earlier one that had its PID (before a reboot, or in another
// container): it is no holder.
bool is_running(pid_t pid) {
    if (pid == ::getpid()) return false;
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// The holder's command line as /proc shows it, or its name when the command line is hidden.
std::string command_of(pid_t pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    std::string command = read_small_file(proc + "/cmdline", kMostCommandBytes + 1).value_or("");
    for (char& c : command) {
        if (c == '\0') c = ' ';
    }
    if (command.find_first_not_of(' ') == std::string::npos) {
        command = read_small_file(proc + "/comm", kMostCommandBytes + 1).value_or("");
    }
    while (!command.empty() && (command.back() == ' ' || command.back() == '\n')) {
        command.pop_back();
    }
    if (command.size() > kMostCommandBytes) command = command.substr(0, kMostCommandBytes) + "...";
    return printable(command);
}

std::string holder_text(pid_t pid) {
    std::string text = "process " + std::to_string(pid);
    const std::string command = command_of(pid);
    if (!command.empty()) text += " (" + command + ")";
    return text;
}

}  // namespace

std::string lock_file_name(std::string_view device) {
    if (device.starts_with(kDevicePrefix)) {
        device.remove_prefix(kDevicePrefix.size());
    } else {
        while (device.starts_with('/')) device.remove_prefix(1);
    }
    std::string name = "LCK..";
    for (char c : device) name += c == '/' ? '_' : c;
    return name;
}

std::string lock_file_path(const std::string& directory, const std::string& device) {
    std::string target = device;
    if (char* resolved = ::realpath(device.c_str(), nullptr)) {
        target = resolved;
        std::free(resolved);
    }
    return directory + "/" + lock_file_name(target);
}

std::string lock_file_content(pid_t pid) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%10d\n", static_cast<int>(pid));
    return text.data();
}

std::optional<pid_t> lock_file_pid(std::string_view content) {
    const auto first = content.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    content.remove_prefix(first);
    if (content.ends_with('\n')) content.remove_suffix(1);
    long value = 0;
    const auto [stop, error] =
        std::from_chars(content.data(), content.data() + content.size(), value);
    if (content.empty() || error != std::errc{} || stop != content.data() + content.size() ||
        value <= 0 || value > INT_MAX) {
        return std::nullopt;
    }
    return static_cast<pid_t>(value);
}

// The lock is first moved aside, where no one else looks, and only removed there if it still
// names the process that has ended; what else was moved aside by mistake goes back in place.
StaleLock remove_stale_lock(const std::string& directory, const std::string& path, pid_t stale,
                            std::string& problem) {
    std::string aside = directory + "/LSTALE.XXXXXX";
    const posix::FileDescriptor fd(::mkostemp(aside.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        problem = "cannot write in " + printable(directory) + ": " + error_text(errno);
        return StaleLock::Failed;
    }
    // rename() replaces the placeholder in one step: the lock is either in place or aside.
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        const int error = errno;
        ::unlink(aside.c_str());
        if (error == ENOENT) return StaleLock::Gone;
        problem = "cannot remove the stale " + printable(path) + ": " + error_text(error);
        return StaleLock::Failed;
    }
    const auto content = read_small_file(aside, kMostLockBytes);
    const bool still_stale = content && lock_file_pid(*content) == stale;
    // If yet another lock has been made meanwhile, that one stands, and the caller finds it.
    // A lock put in place since (EEXIST) stands as well; any other failure leaves the one moved
    // aside where it is, rather than lose a running process's lock.
    if (!still_stale && ::link(aside.c_str(), path.c_str()) != 0 && errno != EEXIST) {
        problem = "cannot put back " + printable(path) + " (kept as " + printable(aside) +
                  "): " + error_text(errno);
        return StaleLock::Failed;
    }
    ::unlink(aside.c_str());
    return still_stale ? StaleLock::Removed : StaleLock::Replaced;
}

UucpLock::UucpLock(const std::string& directory, const std::string& device)
    : path_(lock_file_path(directory, device)) {
    // A name no other file has, whoever left files in the (often sticky, shared) directory.
    std::string temporary = directory + "/LTMP.XXXXXX";
    posix::FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        problem_ = "cannot write in " + printable(directory) + ": " + error_text(errno);
        return;
    }
    // mkstemp makes it 0600, and the umask must not hide the holder from the other programs.
    ::fchmod(fd.get(), kLockMode);
    const bool written = write_all(fd.get(), lock_file_content(::getpid()));
    const int write_error = errno;
    fd.reset();
    if (!written) {
        ::unlink(temporary.c_str());
        problem_ = "cannot write " + printable(temporary) + ": " + error_text(write_error);
        return;
    }
    try {
        held_ = link_into_place(directory, temporary, device);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    ::unlink(temporary.c_str());
}

// link() never replaces a file, so of two programs linking at once only one gets the lock,
// and the lock file never exists without its PID in it.
bool UucpLock::link_into_place(const std::string& directory, const std::string& temporary,
                               const std::string& device) {
    for (int round = 0; round < kLinkRounds; ++round) {
        if (::link(temporary.c_str(), path_.c_str()) == 0) return true;
        if (errno != EEXIST) {
            problem_ = "cannot make " + printable(path_) + ": " + error_text(errno);
            return false;
        }
        const auto content = read_small_file(path_, kMostLockBytes);
        if (!content) {
            if (errno == ENOENT) continue;  // its holder has just removed it
            problem_ = "cannot read " + printable(path_) + ": " + error_text(errno);
            return false;
        }
        const auto pid = lock_file_pid(*content);
        if (!pid) {
            throw PortInUseError(printable(device) + " is locked: " + printable(path_) +
                                 " names no process; remove it if no program is using the port");
        }
        if (is_running(*pid)) {
            throw PortInUseError(printable(device) + " is in use by " + holder_text(*pid) +
                                 ", which holds " + printable(path_));
        }
        const StaleLock removal = remove_stale_lock(directory, path_, *pid, problem_);
        if (removal == StaleLock::Failed) return false;
        if (removal == StaleLock::Removed) stale_pid_ = *pid;
    }
    problem_ = printable(path_) + " keeps coming back";
    return false;
}

UucpLock::UucpLock(UucpLock&& other) noexcept
    : path_(std::move(other.path_)),
      held_(std::exchange(other.held_, false)),
      problem_(std::move(other.problem_)),
      stale_pid_(other.stale_pid_) {}

void UucpLock::release() noexcept {
    if (!held_) return;
    held_ = false;
    // Someone may have taken the port over after deciding this process was gone.
    const auto content = read_small_file(path_, kMostLockBytes);
    if (content && lock_file_pid(*content) == ::getpid()) ::unlink(path_.c_str());
}

}  // namespace voximark
