// The serial line to the modem: opened, locked and set up, and put back on closing.
#pragma once

#include <termios.h>

#include <string>

#include "posix/file_descriptor.hpp"
#include "voximark/device_error.hpp"
#include "voximark/line_settings.hpp"

namespace voximark {

// Why a device could not be opened, with a hint about the dialout group where the
// permission was missing.
std::string open_failure_message(const std::string& device, int error_number);

// An open serial line, raw 8N1, owned exclusively while it is open. Closing flushes, drops
// DTR for a moment, which hangs up the modem whatever settings the line had, puts those
// settings back, and closes.
class SerialLine {
  public:
    // Throws DeviceError.
    SerialLine(const std::string& device, const LineSettings& settings, DtrDownHold hold = {});
    ~SerialLine();
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    int fd() const { return fd_.get(); }
    // The settings the line had before it was opened, which closing puts back.
    const termios& saved_settings() const { return saved_settings_; }

    // Never fails: the line may already be gone, and there is nothing more to do then.
    void close() noexcept;

  private:
    void set_up(const std::string& device, const LineSettings& settings);
    void drop_dtr() noexcept;

    DtrDownHold hold_;
    posix::FileDescriptor fd_;
    bool exclusive_ = false;
    bool saved_ = false;
    termios saved_settings_{};
};

}  // namespace voximark
