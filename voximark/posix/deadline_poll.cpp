// poll() against a deadline that stays put across signals.

#include "voximark/posix/deadline_poll.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <system_error>

namespace voximark {

bool poll_until(std::span<pollfd> fds, SteadyClock::time_point deadline) {
    for (;;) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
        const int timeout = static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
        const int ready = ::poll(fds.data(), fds.size(), timeout);
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) {
            throw std::system_error(errno, std::generic_category(), "poll");
        }
        if (ready == 0 && SteadyClock::now() >= deadline) return false;
    }
}

}  // namespace voximark
