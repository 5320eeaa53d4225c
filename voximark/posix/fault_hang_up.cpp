// The fault handler and the state it works from.

#include "voximark/posix/fault_hang_up.hpp"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <string>

#include "voximark/hang_up_holds.hpp"

namespace voximark {

namespace {

constexpr std::array kFaultSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

constexpr int kHangUpReplyMs = static_cast<int>(kFaultHangUpReply.count());
constexpr int kDtrDownMs = static_cast<int>(kDtrDropHold.count());

// Written before the flag that publishes it, read only after the flag.
struct GuardedState {
    std::atomic<int> line_fd{-1};
    termios line_settings{};
    std::atomic<bool> lock_guarded{false};
    std::array<char, PATH_MAX> lock_path{};
    std::array<char, 16> lock_content{};
    std::size_t lock_content_size = 0;
};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

GuardedState guarded;

void sleep_ms(int ms) noexcept {
    ::poll(nullptr, 0, ms);
}

void hang_up_line() noexcept {
    const int fd = guarded.line_fd.exchange(-1);
    if (fd < 0) return;
    // Whatever was still queued for the modem would run into the hang-up command.
    ::tcflush(fd, TCOFLUSH);
    constexpr char kHangUp[] = "ATH0\r";
    [[maybe_unused]] const auto written = ::write(fd, kHangUp, sizeof kHangUp - 1);
    pollfd reply{fd, POLLIN, 0};
    ::poll(&reply, 1, kHangUpReplyMs);
    termios dtr_down{};
    if (::tcgetattr(fd, &dtr_down) == 0) {
        ::cfsetospeed(&dtr_down, B0);
        if (::tcsetattr(fd, TCSANOW, &dtr_down) == 0) sleep_ms(kDtrDownMs);
    }
    ::tcflush(fd, TCIOFLUSH);
    ::tcsetattr(fd, TCSANOW, &guarded.line_settings);
}

void remove_lock() noexcept {
    if (!guarded.lock_guarded.exchange(false)) return;
    const int fd = ::open(guarded.lock_path.data(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    std::array<char, 32> content{};
    const auto got = ::read(fd, content.data(), content.size());
    ::close(fd);
    if (got == static_cast<ssize_t>(guarded.lock_content_size) &&
        std::memcmp(content.data(), guarded.lock_content.data(), guarded.lock_content_size) == 0) {
        ::unlink(guarded.lock_path.data());
    }
}

extern "C" void on_fault(int signal_number) {
    hang_up_line();
    remove_lock();
    // Raised again with the default action, it is taken as soon as the handler returns; a
    // fault of the program itself also comes back when the faulting instruction runs again.
    struct sigaction by_default {};
    by_default.sa_handler = SIG_DFL;
    sigemptyset(&by_default.sa_mask);
    ::sigaction(signal_number, &by_default, nullptr);
    ::raise(signal_number);
}

}  // namespace

FaultHangUp::FaultHangUp() {
    struct sigaction action {};
    action.sa_handler = on_fault;
    // No other handler may run in the middle of this one.
    sigfillset(&action.sa_mask);
    for (const int signal_number : kFaultSignals) {
        Saved saved{signal_number, {}};
        if (::sigaction(signal_number, &action, &saved.action) == 0) saved_.push_back(saved);
    }
}

FaultHangUp::~FaultHangUp() {
    guarded.lock_guarded.store(false);
    for (const Saved& saved : saved_) ::sigaction(saved.signal_number, &saved.action, nullptr);
}

void FaultHangUp::guard(const UucpLock& lock) {
    if (!lock.held()) return;
    const std::string content = lock_file_content(::getpid());
    if (lock.path().size() >= guarded.lock_path.size() ||
        content.size() > guarded.lock_content.size()) {
        return;
    }
    guarded.lock_guarded.store(false);
    std::memcpy(guarded.lock_path.data(), lock.path().c_str(), lock.path().size() + 1);
    std::memcpy(guarded.lock_content.data(), content.data(), content.size());
    guarded.lock_content_size = content.size();
    guarded.lock_guarded.store(true);
}

GuardedLine::GuardedLine(const SerialLine& line) {
    guarded.line_fd.store(-1);
    guarded.line_settings = line.saved_settings();
    guarded.line_fd.store(line.fd());
}

GuardedLine::~GuardedLine() {
    guarded.line_fd.store(-1);
}

}  // namespace voximark
