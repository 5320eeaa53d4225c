// The line speeds VOXIMARK sets, in bits per second.
#pragma once

#include <array>
#include <string>

namespace voximark {

inline constexpr std::array<unsigned, 10> kLineSpeeds{300,   1200,  2400,  4800,   9600,
                                                      19200, 38400, 57600, 115200, 230400};

bool is_line_speed(unsigned bits_per_second);

// For messages: "300 1200 ... 230400".
std::string known_speeds();

}  // namespace voximark
