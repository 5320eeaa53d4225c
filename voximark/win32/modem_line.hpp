// The conversation's line on a COM port whose reads return at once, waited on beside the
// stop event.
#pragma once

#include <windows.h>

#include "voximark/modem_line.hpp"

namespace voximark {

class Win32ModemLine : public ModemLine {
  public:
    // stop_event is set when the run is asked to stop.
    Win32ModemLine(HANDLE line, HANDLE stop_event) : line_(line), stop_event_(stop_event) {}

    LineEvent send(std::string_view bytes, SteadyClock::time_point deadline,
                   Interruptible interruptible) override;
    LineEvent receive(std::string& into, SteadyClock::time_point deadline,
                      Interruptible interruptible) override;
    void take_arrived(std::string& into, std::size_t most) override;
    void drop_input() override;

  private:
    enum class Pause { Over, Stopped };
    Pause pause(SteadyClock::time_point deadline, Interruptible interruptible) const;
    // The bytes read, or -1 with the error in GetLastError().
    long read_some(std::string& into);

    HANDLE line_;
    HANDLE stop_event_;
};

}  // namespace voximark
