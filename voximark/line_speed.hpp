// Line speeds in bits per second and their termios constants.
#pragma once

#include <termios.h>

#include <optional>
#include <string>

namespace voximark {

// The termios constant for a line speed in bits per second, or nothing for a speed
// the serial driver has no constant for.
std::optional<speed_t> termios_speed(unsigned bits_per_second);

// The speeds termios_speed knows, for messages: "300 1200 ... 230400".
std::string known_speeds();

}  // namespace voximark
