// SIGINT, SIGTERM, SIGHUP and SIGQUIT turned into a request to stop that every wait sees.
#pragma once

#include <atomic>
#include <csignal>
#include <string_view>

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
    // Safe to call from a signal handler.
    void stop(int signal_number) noexcept;

  private:
    static_assert(std::atomic<int>::is_always_lock_free);
    std::atomic<int> signal_number_{0};
    posix::FileDescriptor read_end_;
    posix::FileDescriptor write_end_;
};

// While it lives, SIGINT, SIGTERM, SIGHUP (the terminal closed) and SIGQUIT (Ctrl+\ on a
// terminal) stop the given run instead of killing the process, so that the modem is hung up,
// the line put back and the lock file removed first; a SIGHUP that was ignored at the start
// stays ignored. SIGPIPE is ignored for the same reason: a reader that goes away must not end
// the run with the modem off-hook.
class StopOnSignals {
  public:
    explicit StopOnSignals(StopSignal& stop);
    ~StopOnSignals();
    StopOnSignals(const StopOnSignals&) = delete;
    StopOnSignals& operator=(const StopOnSignals&) = delete;

  private:
    struct sigaction old_int_ {};
    struct sigaction old_term_ {};
    struct sigaction old_hup_ {};
    struct sigaction old_quit_ {};
    struct sigaction old_pipe_ {};
};

std::string_view signal_name(int signal_number);

}  // namespace voximark
