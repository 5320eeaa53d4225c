// The printer echo: while it is switched on (Ctrl+PrtSc), every character
// and line end the console writes also goes to the standard printer, a file
// or device that is opened for appending when the echo is switched on.
#pragma once

#include <string>
#include <string_view>

#include "posix/file_descriptor.hpp"

namespace console {

class PrinterEcho {
  public:
    explicit PrinterEcho(std::string device) : device_(std::move(device)) {}

    bool is_on() const { return printer_.get() >= 0; }

    // Switches the echo on or off. Failing to open the printer is the
    // run-time error "Device fault".
    void toggle();
    // The last reports of a stopping program are not echoed.
    void switch_off();

    // Writes the bytes to the printer when the echo is on; a failing write
    // is "Device fault".
    void echo(std::string_view bytes);

  private:
    std::string device_;
    posix::FileDescriptor printer_;
};

}  // namespace console
