// Opening and setting up the COM port, and the hang-up by DTR on closing.

#include "voximark/win32/serial_line.hpp"

#include <chrono>
#include <thread>
#include <utility>

#include "voximark/hang_up_holds.hpp"
#include "voximark/line_speeds.hpp"
#include "voximark/win32/error_text.hpp"

namespace voximark {

COMMTIMEOUTS immediate_reads(DWORD write_ms) {
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 0;
    timeouts.WriteTotalTimeoutMultiplier = 0;
    timeouts.WriteTotalTimeoutConstant = write_ms;
    return timeouts;
}

SerialLine::SerialLine(const std::string& device, const LineSettings& settings, DtrDownHold hold)
    : hold_(std::move(hold)) {
    handle_ = Handle(::CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                   OPEN_EXISTING, 0, nullptr));
    if (!handle_.is_open()) {
        const DWORD error = ::GetLastError();
        // Windows opens a COM port for one program at a time; the next is refused.
        if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) {
            throw PortInUseError(device + " is in use by another program");
        }
        throw DeviceError("cannot open " + device + ": " + error_text(error));
    }
    try {
        set_up(device, settings);
    } catch (...) {
        close();
        throw;
    }
}

SerialLine::~SerialLine() {
    close();
}

void SerialLine::set_up(const std::string& device, const LineSettings& settings) {
    // Checked before anything is changed, so that a path to some other file is left as it is.
    DCB original{};
    original.DCBlength = sizeof original;
    if (!::GetCommState(handle(), &original)) throw DeviceError(device + " is not a serial line");
    COMMTIMEOUTS original_timeouts{};
    if (!::GetCommTimeouts(handle(), &original_timeouts)) {
        throw DeviceError("cannot read the settings of " + device + ": " +
                          error_text(::GetLastError()));
    }
    saved_state_ = original;
    saved_timeouts_ = original_timeouts;
    saved_ = true;

    if (!is_line_speed(settings.speed)) {
        throw DeviceError(std::to_string(settings.speed) + " bps is not a line speed");
    }
    DCB line = original;
    line.BaudRate = settings.speed;
    line.ByteSize = 8;
    line.Parity = NOPARITY;
    line.StopBits = ONESTOPBIT;
    line.fBinary = TRUE;
    line.fParity = FALSE;
    // Commands go out whatever DSR and DCD say, as CLOCAL has it on POSIX.
    line.fOutxDsrFlow = FALSE;
    line.fDsrSensitivity = FALSE;
    line.fOutxCtsFlow = settings.rtscts ? TRUE : FALSE;
    line.fRtsControl = settings.rtscts ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    line.fDtrControl = DTR_CONTROL_ENABLE;
    line.fOutX = FALSE;
    line.fInX = FALSE;
    line.fNull = FALSE;
    line.fErrorChar = FALSE;
    line.fAbortOnError = FALSE;
    if (!::SetCommState(handle(), &line)) {
        throw DeviceError("cannot set up " + device + ": " + error_text(::GetLastError()));
    }
    DCB applied{};
    applied.DCBlength = sizeof applied;
    if (!::GetCommState(handle(), &applied) || applied.BaudRate != settings.speed) {
        throw DeviceError(device + " does not take " + std::to_string(settings.speed) + " bps");
    }
    COMMTIMEOUTS timeouts = immediate_reads(0);
    if (!::SetCommTimeouts(handle(), &timeouts)) {
        throw DeviceError("cannot set up " + device + ": " + error_text(::GetLastError()));
    }
    ::PurgeComm(handle(), PURGE_RXCLEAR | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_TXABORT);
}

void SerialLine::close() noexcept {
    if (!handle_.is_open()) return;
    // Only a port this program has set up is hung up and put back; another file is left as
    // it is. Purging first: what is still queued would only run into the hang-up.
    if (saved_) {
        ::PurgeComm(handle(), PURGE_RXCLEAR | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_TXABORT);
        // A modem that follows DTR (&D2, the usual setting) hangs up, even mid-dial when ATH0
        // got no OK. A line without modem lines refuses, and has no DTR to hold down.
        if (::EscapeCommFunction(handle(), CLRDTR)) {
            if (hold_) {
                hold_();
            } else {
                std::this_thread::sleep_for(kDtrDropHold);
            }
        }
        ::SetCommState(handle(), &saved_state_);
        ::SetCommTimeouts(handle(), &saved_timeouts_);
    }
    handle_.reset();
}

}  // namespace voximark
