// Opening, locking and setting up the line, and the hang-up by DTR on closing.

#include "voximark/posix/serial_line.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "voximark/hang_up_holds.hpp"
#include "voximark/posix/line_speed.hpp"

namespace voximark {

namespace {

std::string error_text(int error_number) {
    return std::strerror(error_number);
}

}  // namespace

std::string open_failure_message(const std::string& device, int error_number) {
    std::string message = "cannot open " + device + ": " + error_text(error_number);
    if (error_number == EACCES || error_number == EPERM) {
        message +=
            " (serial devices usually belong to root:dialout with mode 660; add the user to "
            "the dialout group, e.g. \"sudo usermod -aG dialout $USER\", and log in again)";
    }
    return message;
}

SerialLine::SerialLine(const std::string& device, const LineSettings& settings, DtrDownHold hold)
    : hold_(std::move(hold)) {
    // O_NONBLOCK: without it a missing DCD can block the open for good.
    fd_ = posix::FileDescriptor(::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd_.is_open()) {
        // EBUSY: another program holds the line in exclusive mode.
        if (errno == EBUSY) throw PortInUseError(device + " is in use by another program");
        throw DeviceError(open_failure_message(device, errno));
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
    // Checked before locking, so that a path to some other file is left untouched.
    termios original{};
    if (::tcgetattr(fd(), &original) != 0) {
        if (errno == ENOTTY) throw DeviceError(device + " is not a serial line");
        throw DeviceError("cannot read the settings of " + device + ": " + error_text(errno));
    }
    if (::flock(fd(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            throw PortInUseError(device + " is in use by another program");
        }
        throw DeviceError("cannot lock " + device + ": " + error_text(errno));
    }
    saved_settings_ = original;
    saved_ = true;
    // Keeps other programs from opening the line while the modem is off-hook.
    exclusive_ = ::ioctl(fd(), TIOCEXCL) == 0;

    const auto speed = termios_speed(settings.speed);
    if (!speed) throw DeviceError(std::to_string(settings.speed) + " bps is not a line speed");
    termios line = saved_settings_;
    ::cfmakeraw(&line);
    line.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    // CLOCAL: commands go out without carrier; HUPCL: the close hangs up.
    line.c_cflag |= CS8 | CREAD | CLOCAL | HUPCL;
    if (settings.rtscts) line.c_cflag |= CRTSCTS;
    line.c_cc[VMIN] = 0;
    line.c_cc[VTIME] = 0;
    ::cfsetispeed(&line, *speed);
    ::cfsetospeed(&line, *speed);
    if (::tcsetattr(fd(), TCSANOW, &line) != 0) {
        throw DeviceError("cannot set up " + device + ": " + error_text(errno));
    }
    // tcsetattr succeeds when any of the changes took, so check the one that matters most.
    termios applied{};
    if (::tcgetattr(fd(), &applied) != 0 || ::cfgetospeed(&applied) != *speed) {
        throw DeviceError(device + " does not take " + std::to_string(settings.speed) + " bps");
    }
    ::tcflush(fd(), TCIOFLUSH);
}

// The close cannot be trusted to drop DTR: it does so only when the settings put back
// before it have HUPCL (not after "stty -hupcl") and only on the last close of the device.
// Output speed B0 drops DTR on any line, and a modem that follows DTR (&D2, the usual
// setting) hangs up, even mid-dial when ATH0 got no OK.
void SerialLine::drop_dtr() noexcept {
    termios line{};
    if (::tcgetattr(fd(), &line) != 0) return;
    ::cfsetospeed(&line, B0);
    // A line that is already gone has no DTR to hold down.
    if (::tcsetattr(fd(), TCSANOW, &line) != 0) return;
    if (hold_) {
        hold_();
    } else {
        std::this_thread::sleep_for(kDtrDropHold);
    }
}

void SerialLine::close() noexcept {
    if (!fd_.is_open()) return;
    // Only a line this program has locked and set up is flushed, hung up and put back;
    // another program's line is left as it is. Flushing first: a close with output still
    // pending can hang.
    if (saved_) {
        ::tcflush(fd(), TCIOFLUSH);
        drop_dtr();
        ::tcsetattr(fd(), TCSANOW, &saved_settings_);
    }
    if (exclusive_) ::ioctl(fd(), TIOCNXCL);
    fd_.reset();
}

}  // namespace voximark
