// The stop pipe and the signal handlers that write to it.

#include "voximark/posix/stop_signal.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

namespace voximark {

namespace {

struct NamedSignal {
    int number;
    std::string_view name;
    bool kept_if_ignored;  // ignored at the start, the caller meant it to be
};

// Every catchable signal whose default action ends the process, other than the faults, which
// need a hang-up of their own; and SIGTSTP, whose default stops it.
constexpr std::array kStopSignals{
    NamedSignal{SIGINT, "SIGINT", false},       NamedSignal{SIGTERM, "SIGTERM", false},
    NamedSignal{SIGQUIT, "SIGQUIT", false},     NamedSignal{SIGUSR1, "SIGUSR1", false},
    NamedSignal{SIGUSR2, "SIGUSR2", false},     NamedSignal{SIGALRM, "SIGALRM", false},
    NamedSignal{SIGVTALRM, "SIGVTALRM", false}, NamedSignal{SIGPROF, "SIGPROF", false},
    NamedSignal{SIGXCPU, "SIGXCPU", false},     NamedSignal{SIGXFSZ, "SIGXFSZ", false},
    NamedSignal{SIGHUP, "SIGHUP", true},        NamedSignal{SIGPIPE, "SIGPIPE", true},
    NamedSignal{SIGTSTP, "SIGTSTP", true},
};

std::atomic<StopSignal*> routed_stop{nullptr};

extern "C" void on_stop_signal(int signal_number) {
    if (StopSignal* stop = routed_stop.load()) stop->stop(signal_number);
}

}  // namespace

StopSignal::StopSignal() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::system_error(errno, std::generic_category(), "pipe2");
    }
    read_end_ = posix::FileDescriptor(ends[0]);
    write_end_ = posix::FileDescriptor(ends[1]);
}

void StopSignal::stop(int signal_number) noexcept {
    const int saved_errno = errno;
    int earlier = signal_number_.load();
    while ((earlier == 0 || (earlier == SIGTSTP && signal_number != SIGTSTP)) &&
           !signal_number_.compare_exchange_weak(earlier, signal_number)) {
    }
    const char byte = 1;
    // A full pipe is already readable, so a failed write loses nothing.
    [[maybe_unused]] const auto written = ::write(write_end_.get(), &byte, 1);
    errno = saved_errno;
}

StopOnSignals::StopOnSignals(StopSignal& stop) {
    routed_stop.store(&stop);
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a call that blocks (a report line to a full standard output) returns,
    // so that the run can go on to the hang-up.
    for (const NamedSignal& signal : kStopSignals) {
        Saved saved{signal.number, {}};
        // The old action is read first, so that a signal the caller ignores never finds the
        // handler in place, not even for a moment.
        ::sigaction(signal.number, nullptr, &saved.action);
        if (signal.kept_if_ignored && saved.action.sa_handler == SIG_IGN) continue;
        ::sigaction(signal.number, &action, nullptr);
        saved_.push_back(saved);
    }
}

StopOnSignals::~StopOnSignals() {
    for (const Saved& saved : saved_) ::sigaction(saved.signal_number, &saved.action, nullptr);
    routed_stop.store(nullptr);
}

bool stop_requested() {
    const StopSignal* stop = routed_stop.load();
    return stop != nullptr && stop->signal_number() != 0;
}

std::string_view signal_name(int signal_number) {
    for (const NamedSignal& signal : kStopSignals) {
        if (signal.number == signal_number) return signal.name;
    }
    return "a signal";
}

}  // namespace voximark
