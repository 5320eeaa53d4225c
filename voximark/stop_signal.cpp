// The stop pipe and the signal handlers that write to it.

#include "voximark/stop_signal.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace voximark {

namespace {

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
    signal_number_.store(signal_number);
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
    ::sigaction(SIGINT, &action, &old_int_);
    ::sigaction(SIGTERM, &action, &old_term_);
    ::sigaction(SIGQUIT, &action, &old_quit_);
    // Started with hang-ups ignored (nohup), it keeps ignoring them: the old action is read
    // first, so that a hang-up never finds the handler in place, not even for a moment.
    ::sigaction(SIGHUP, nullptr, &old_hup_);
    if (old_hup_.sa_handler != SIG_IGN) ::sigaction(SIGHUP, &action, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &old_pipe_);
}

StopOnSignals::~StopOnSignals() {
    ::sigaction(SIGINT, &old_int_, nullptr);
    ::sigaction(SIGTERM, &old_term_, nullptr);
    ::sigaction(SIGHUP, &old_hup_, nullptr);
    ::sigaction(SIGQUIT, &old_quit_, nullptr);
    ::sigaction(SIGPIPE, &old_pipe_, nullptr);
    routed_stop.store(nullptr);
}

std::string_view signal_name(int signal_number) {
    switch (signal_number) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        case SIGQUIT:
            return "SIGQUIT";
        default:
            return "a signal";
    }
}

}  // namespace voximark
