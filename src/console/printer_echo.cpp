#include "console/printer_echo.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "console/run_error.hpp"

namespace console {

PrinterEcho::~PrinterEcho() {
    if (fd_ >= 0) ::close(fd_);
}

void PrinterEcho::switch_off() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void PrinterEcho::toggle() {
    if (fd_ >= 0) {
        switch_off();
        return;
    }
    // A printer device must exist; a file standing in for one is created.
    const bool is_device = device_.rfind("/dev/", 0) == 0;
    const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | (is_device ? 0 : O_CREAT);
    const int fd = ::open(device_.c_str(), flags, 0644);
    if (fd < 0) throw RunError{ErrorNumber::DeviceFault};
    fd_ = fd;
}

void PrinterEcho::echo(std::string_view bytes) {
    if (fd_ < 0) return;
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) throw RunError{ErrorNumber::DeviceFault};
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace console
