// The standard printer as the console uses it: while the echo is switched
// on (Ctrl+PrtSc), every character and line end the console writes also goes
// to it. The real one appends to a file or device on the tty side.
#pragma once

#include <functional>
#include <string_view>

namespace console {

class Printer {
  public:
    virtual ~Printer() = default;

    virtual bool is_on() const = 0;

    // Switches the echo on or off. Failing to open the printer is the
    // run-time error "Device fault".
    virtual void toggle() = 0;
    // The last reports of a stopping program are not echoed.
    virtual void switch_off() = 0;

    // Writes the bytes to the printer when the echo is on; a printer that
    // fails or takes too long is "Device fault". While it waits,
    // `break_arrived` is asked again and again: when it says true, the wait
    // ends with the stop keys' StopRequested.
    virtual void echo(std::string_view bytes, const std::function<bool()>& break_arrived) = 0;
};

}  // namespace console
