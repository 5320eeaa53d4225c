// Descriptors 0 to 2 that the program was started without. Left closed,
// the next file or pipe the program opens would take their place and be
// read as its input or written over as its output.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

namespace posix {

// Opens /dev/null on each of descriptors 0 to 2 that is closed: closed
// input then reads as input at its end, closed output as output nobody
// reads. When /dev/null cannot be opened, says so on the error output
// (should that be open), in the name of `program`, and gives false: the
// program does not start.
inline bool fill_closed_standard_descriptors(std::string_view program = "tonequil") {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is the one that is closed here.
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened == fd) continue;
        if (opened >= 0) ::close(opened);
        const std::string message = std::string(program) + ": cannot open /dev/null\n";
        [[maybe_unused]] const ssize_t said = ::write(2, message.data(), message.size());
        return false;
    }
    return true;
}

}  // namespace posix
