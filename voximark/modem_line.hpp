// The open serial line as the conversation with the modem uses it: bytes out and in against
// a deadline, cut short by a request to stop.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace voximark {

using SteadyClock = std::chrono::steady_clock;

// Whether a request to stop ends a wait on the line. The hang-up is not interruptible: it is
// what stopping is for.
enum class Interruptible { Yes, No };

struct LineEvent {
    enum class Kind {
        Done,
        TimedOut,  // the deadline came first
        Stopped,   // the run was asked to stop
        Lost,      // the line closed or failed
    };
    Kind kind = Kind::Done;
    std::string reason;  // for Lost: why, in the system's words
};

class ModemLine {
  public:
    virtual ~ModemLine() = default;
    // Sends all of the bytes before the deadline. TimedOut means the line took no more in
    // that time: with RTS/CTS on, a modem that never raises CTS ends here.
    virtual LineEvent send(std::string_view bytes, SteadyClock::time_point deadline,
                           Interruptible interruptible) = 0;
    // Waits for bytes and appends what came; Done means at least one byte did.
    virtual LineEvent receive(std::string& into, SteadyClock::time_point deadline,
                              Interruptible interruptible) = 0;
    // Appends what has arrived already, without waiting, until `into` holds `most` bytes or
    // there is no more. A failed line is left for the next send to find and report.
    virtual void take_arrived(std::string& into, std::size_t most) = 0;
    // Drops whatever input the driver still holds.
    virtual void drop_input() = 0;
};

}  // namespace voximark
