// The signals that would end or stop VOXIMARK turned into a request to stop that every
// wait sees, so that the modem is hung up first.
#pragma once

#include <atomic>
#include <csignal>
#include <string_view>
#include <vector>

#include "posix/file_descriptor.hpp"

namespace voximark {

// The request to stop a run, as a descriptor that becomes readable and stays so: every
// wait that polls it ends at once, including one that began just before the request.
class StopSignal {
  public:
    StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    int fd() const { return read_end_.get(); }
    // The signal that asked to stop, 0 while none has.
    int signal_number() const { return signal_number_.load(); }
    // Safe to call from a signal handler. The first request is kept, except that a signal
    // that ends the process takes the place of SIGTSTP, which only pauses it.
    void stop(int signal_number) noexcept;

  private:
    static_assert(std::atomic<int>::is_always_lock_free);
    std::atomic<int> signal_number_{0};
    posix::FileDescriptor read_end_;
    posix::FileDescriptor write_end_;
};

// While it lives, every catchable signal that would end the process (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPIPE)
// and SIGTSTP, which would stop it with the modem off-hook, stop the given run instead, so
// that the modem is hung up, the line put back and the lock file removed first; the caller
// then ends (or stops) by that signal. SIGHUP, SIGPIPE and SIGTSTP that were ignored at the
// start (nohup, a caller that keeps the dialler from being stopped) stay ignored.
class StopOnSignals {
  public:
    explicit StopOnSignals(StopSignal& stop);
    ~StopOnSignals();
    StopOnSignals(const StopOnSignals&) = delete;
    StopOnSignals& operator=(const StopOnSignals&) = delete;

  private:
    struct Saved {
        int signal_number;
        struct sigaction action;
    };
    std::vector<Saved> saved_;
};

// Whether the run now in progress has been asked to stop; false outside a run.
bool stop_requested();

// "SIGUSR1" and the like, for the report.
std::string_view signal_name(int signal_number);

}  // namespace voximark
