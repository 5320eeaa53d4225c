// Waiting on descriptors until a fixed point in time.
#pragma once

#include <poll.h>

#include <chrono>
#include <span>

namespace voximark {

using SteadyClock = std::chrono::steady_clock;

// Waits until one of the descriptors is ready or the deadline passes, re-arming the wait
// after EINTR. Returns false when the deadline came first.
bool poll_until(std::span<pollfd> fds, SteadyClock::time_point deadline);

}  // namespace voximark
