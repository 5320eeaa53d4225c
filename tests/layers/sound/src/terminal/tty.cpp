/*
 * Reads the monotonic clock, so setting the system time cannot skew intervals.
 */
#include <termios.h>

#include <chrono>

#include "vt/update.hpp"

auto now() {
    return std::chrono::steady_clock::now();
}
