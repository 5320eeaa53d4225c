// The hang-up after a fault: a crash must not leave the phone line off-hook either.
#pragma once

#include <windows.h>

#include "voximark/win32/serial_line.hpp"

namespace voximark {

// While it lives, an exception that nothing handles (an access violation and the like) and
// an abort first hang up the line that is guarded (ATH0, then a drop of DTR), and then end
// the process as they would have.
class FaultHangUp {
  public:
    FaultHangUp();
    ~FaultHangUp();
    FaultHangUp(const FaultHangUp&) = delete;
    FaultHangUp& operator=(const FaultHangUp&) = delete;

  private:
    LPTOP_LEVEL_EXCEPTION_FILTER saved_filter_;
    void (*saved_abort_)(int);
};

// The line is guarded from construction to destruction: never once it is closed, when its
// handle may already name another object.
class GuardedLine {
  public:
    explicit GuardedLine(const SerialLine& line);
    ~GuardedLine();
    GuardedLine(const GuardedLine&) = delete;
    GuardedLine& operator=(const GuardedLine&) = delete;
};

}  // namespace voximark
