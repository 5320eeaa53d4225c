#include "terminal/printer_echo.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "console/stop_requested.hpp"
#include "posix/retry.hpp"
#include "values/run_error.hpp"

namespace terminal {

using values::ErrorNumber;
using values::RunError;

namespace {

using namespace std::chrono_literals;

// A Ctrl+Break arriving as a signal wakes the wait at once; one arriving
// just before the wait began is seen within this.
constexpr auto kBreakLook = 100ms;

// "Device fault", with the printer and what it would not do.
RunError fault(const std::string& printer, values::PrinterFailure failure, int system_error) {
    RunError error{ErrorNumber::DeviceFault};
    error.cause.printer = values::PrinterCause{printer, failure};
    error.cause.system_error = system_error;
    return error;
}

}  // namespace

void PrinterEcho::switch_off() {
    printer_.reset();
}

void PrinterEcho::toggle() {
    if (is_on()) {
        switch_off();
        return;
    }
    // A printer device must exist; a file standing in for one is created.
    // A FIFO without a reader fails at once instead of waiting for one.
    const bool is_device = device_.rfind("/dev/", 0) == 0;
    const int flags =
        O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (is_device ? 0 : O_CREAT);
    posix::FileDescriptor printer(
        posix::retry_on_interrupt([&] { return ::open(device_.c_str(), flags, 0644); }));
    if (printer.get() < 0) throw fault(device_, values::PrinterFailure::Open, errno);
    printer_ = std::move(printer);
}

void PrinterEcho::echo(std::string_view bytes, const std::function<bool()>& break_arrived) {
    if (!is_on()) return;
    while (!bytes.empty()) {
        const ssize_t written = ::write(printer_.get(), bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            wait_until_ready(break_arrived);
        } else {
            throw fault(device_, values::PrinterFailure::Write, written < 0 ? errno : 0);
        }
    }
}

void PrinterEcho::wait_until_ready(const std::function<bool()>& break_arrived) {
    const auto give_up = std::chrono::steady_clock::now() + patience_;
    for (;;) {
        if (break_arrived()) throw console::StopRequested{};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            give_up - std::chrono::steady_clock::now());
        if (left <= 0ms) throw fault(device_, values::PrinterFailure::NotReady, 0);
        pollfd ready{printer_.get(), POLLOUT, 0};
        const int result = ::poll(&ready, 1, static_cast<int>(std::min(left, kBreakLook).count()));
        if (result > 0) {
            // A printer that went away is a fault; one that can take bytes
            // is written to again.
            if ((ready.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
                throw fault(device_, values::PrinterFailure::Gone, 0);
            return;
        }
        if (result < 0 && errno != EINTR)
            throw fault(device_, values::PrinterFailure::Write, errno);
    }
}

}  // namespace terminal
