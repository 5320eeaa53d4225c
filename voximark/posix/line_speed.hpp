// Line speeds in bits per second and their termios constants.
#pragma once

#include <termios.h>

#include <optional>

namespace voximark {

// The termios constant for a line speed in bits per second, or nothing for a speed
// the serial driver has no constant for.
std::optional<speed_t> termios_speed(unsigned bits_per_second);

}  // namespace voximark
