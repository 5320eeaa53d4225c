// The printer echo on Windows: while it is switched on (Ctrl+PrtSc), every
// character and line end the console writes also goes to the standard
// printer, a device (PRN, LPT1, ...) or a file that is opened for appending
// when the echo is switched on.
//
// The printer is written with overlapped writes, so that a printer that is
// not ready cannot freeze the program: the echo waits for it a few seconds
// at most, and Ctrl+Break still stops the program meanwhile.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "console/printer.hpp"

namespace win_console {

// How long a printer may take before it accepts more bytes.
inline constexpr std::chrono::milliseconds kPrinterPatience{3000};

class PrinterEcho final : public console::Printer {
  public:
    explicit PrinterEcho(std::string device, std::chrono::milliseconds patience = kPrinterPatience)
        : device_(std::move(device)), patience_(patience) {}
    ~PrinterEcho() override;
    PrinterEcho(const PrinterEcho&) = delete;
    PrinterEcho& operator=(const PrinterEcho&) = delete;

    bool is_on() const override { return printer_ != INVALID_HANDLE_VALUE; }

    // Like every fault of the printer, failing to open it carries the
    // printer's name and what failed.
    void toggle() override;
    void switch_off() override;

    // A failing write, or a printer that takes none of the bytes within the
    // patience, is "Device fault".
    void echo(std::string_view bytes, const std::function<bool()>& break_arrived) override;

  private:
    DWORD write_some(std::string_view bytes, const std::function<bool()>& break_arrived);

    std::string device_;
    std::chrono::milliseconds patience_;
    HANDLE printer_ = INVALID_HANDLE_VALUE;
    HANDLE written_ = nullptr;  // the overlapped writes' event
};

}  // namespace win_console
