// The serial line to the modem on Windows: the COM port opened, set up through its DCB and
// time-outs, and put back on closing.
#pragma once

#include <windows.h>

#include <string>

#include "voximark/device_error.hpp"
#include "voximark/line_settings.hpp"
#include "voximark/win32/handle.hpp"

namespace voximark {

// An open COM port, 8N1, which Windows gives to this program alone while it is open. Reads
// return at once with what has arrived, so that every wait is the caller's. Closing purges
// what is queued, drops DTR for a moment, which hangs up the modem whatever it was doing,
// puts the port's settings back, and closes.
class SerialLine {
  public:
    // Throws PortInUseError when another program has the port, DeviceError otherwise.
    SerialLine(const std::string& device, const LineSettings& settings, DtrDownHold hold = {});
    ~SerialLine();
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    HANDLE handle() const { return handle_.get(); }

    // Never fails: the line may already be gone, and there is nothing more to do then.
    void close() noexcept;

  private:
    void set_up(const std::string& device, const LineSettings& settings);

    DtrDownHold hold_;
    Handle handle_;
    bool saved_ = false;
    DCB saved_state_{};
    COMMTIMEOUTS saved_timeouts_{};
};

// The time-outs that make ReadFile return at once with what has arrived and WriteFile give
// up after `write_ms`.
COMMTIMEOUTS immediate_reads(DWORD write_ms);

}  // namespace voximark
