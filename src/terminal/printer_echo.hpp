// The printer echo: while it is switched on (Ctrl+PrtSc), every character
// and line end the console writes also goes to the standard printer, a file
// or device that is opened for appending when the echo is switched on.
//
// The printer is opened and written without blocking, so that a printer
// that is not ready (a FIFO nobody reads, a device that holds back) cannot
// freeze the program: the echo waits for it a few seconds at most, and
// Ctrl+Break still stops the program meanwhile.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "console/printer.hpp"
#include "posix/file_descriptor.hpp"

namespace terminal {

// How long a printer may take before it accepts more bytes.
inline constexpr std::chrono::milliseconds kPrinterPatience{3000};

class PrinterEcho final : public console::Printer {
  public:
    explicit PrinterEcho(std::string device, std::chrono::milliseconds patience = kPrinterPatience)
        : device_(std::move(device)), patience_(patience) {}

    bool is_on() const override { return printer_.get() >= 0; }

    // Like every fault of the printer, failing to open it carries the
    // printer's path and what failed.
    void toggle() override;
    void switch_off() override;

    // A failing write, or a printer that takes none of the bytes within the
    // patience, is "Device fault".
    void echo(std::string_view bytes, const std::function<bool()>& break_arrived) override;

  private:
    void wait_until_ready(const std::function<bool()>& break_arrived);

    std::string device_;
    std::chrono::milliseconds patience_;
    posix::FileDescriptor printer_;
};

}  // namespace terminal
