// write() until the text is out, and poll() for room in between.

#include "voximark/posix/report_writer.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "posix/retry.hpp"

namespace voximark {

bool write_all_to(int fd, std::string_view text) {
    while (!text.empty()) {
        const auto written =
            posix::retry_on_interrupt([&] { return ::write(fd, text.data(), text.size()); });
        if (written < 0 && errno == EAGAIN) {
            pollfd room{fd, POLLOUT, 0};
            posix::retry_on_interrupt([&] { return ::poll(&room, 1, -1); });
            continue;
        }
        if (written <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace voximark
