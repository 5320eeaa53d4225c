// Waiting on descriptors until a fixed point in time.
#pragma once

#include <poll.h>

#include <span>

#include "voximark/modem_line.hpp"

namespace voximark {

// Waits until one of the descriptors is ready or the deadline passes, re-arming the wait
// after EINTR. Returns false when the deadline came first.
bool poll_until(std::span<pollfd> fds, SteadyClock::time_point deadline);

}  // namespace voximark
