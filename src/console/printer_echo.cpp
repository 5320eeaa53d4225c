#include "console/printer_echo.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "posix/retry.hpp"
#include "values/run_error.hpp"

namespace console {

using values::ErrorNumber;
using values::RunError;

void PrinterEcho::switch_off() {
    printer_.reset();
}

void PrinterEcho::toggle() {
    if (is_on()) {
        switch_off();
        return;
    }
    // A printer device must exist; a file standing in for one is created.
    const bool is_device = device_.rfind("/dev/", 0) == 0;
    const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | (is_device ? 0 : O_CREAT);
    posix::FileDescriptor printer(
        posix::retry_on_interrupt([&] { return ::open(device_.c_str(), flags, 0644); }));
    if (printer.get() < 0) throw RunError{ErrorNumber::DeviceFault};
    printer_ = std::move(printer);
}

void PrinterEcho::echo(std::string_view bytes) {
    if (!is_on()) return;
    while (!bytes.empty()) {
        const ssize_t written = posix::retry_on_interrupt(
            [&] { return ::write(printer_.get(), bytes.data(), bytes.size()); });
        if (written <= 0) throw RunError{ErrorNumber::DeviceFault};
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace console
