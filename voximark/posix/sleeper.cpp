// Sleeping by polling the stop descriptor until the time is up.

#include "voximark/posix/sleeper.hpp"

#include "voximark/posix/deadline_poll.hpp"

namespace voximark {

bool StoppableSleeper::sleep_for(std::chrono::seconds duration) {
    pollfd stop{stop_fd_, POLLIN, 0};
    return !poll_until(std::span(&stop, 1), SteadyClock::now() + duration);
}

}  // namespace voximark
