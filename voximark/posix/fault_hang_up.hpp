// The hang-up after a fault: a crash must not leave the phone line off-hook or the port
// locked either.
#pragma once

#include <termios.h>

#include <csignal>
#include <vector>

#include "voximark/posix/serial_line.hpp"
#include "voximark/posix/uucp_lock.hpp"

namespace voximark {

// While it lives, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP and SIGSYS first hang up
// the line that is guarded (ATH0, then a drop of DTR, then its settings put back) and remove
// the lock file that is guarded, then end the process by the signal as it would have ended,
// core dump and all. The handler may run at any point of the run, so it uses only calls that
// are safe in a signal handler, on state set aside beforehand.
class FaultHangUp {
  public:
    FaultHangUp();
    ~FaultHangUp();
    FaultHangUp(const FaultHangUp&) = delete;
    FaultHangUp& operator=(const FaultHangUp&) = delete;

    // The lock file is removed only while it still names this process, so it can stay
    // guarded after its release.
    void guard(const UucpLock& lock);

  private:
    struct Saved {
        int signal_number;
        struct sigaction action;
    };
    std::vector<Saved> saved_;
};

// The line is guarded from construction to destruction: never once it is closed, when its
// descriptor may already name another file.
class GuardedLine {
  public:
    explicit GuardedLine(const SerialLine& line);
    ~GuardedLine();
    GuardedLine(const GuardedLine&) = delete;
    GuardedLine& operator=(const GuardedLine&) = delete;
};

}  // namespace voximark
