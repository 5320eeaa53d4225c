// The termios constant of each line speed VOXIMARK sets.

#include "voximark/posix/line_speed.hpp"

#include <array>
#include <utility>

#include "voximark/line_speeds.hpp"

namespace voximark {

namespace {

constexpr std::array<std::pair<unsigned, speed_t>, kLineSpeeds.size()> kSpeeds{{
    {300, B300},
    {1200, B1200},
    {2400, B2400},
    {4800, B4800},
    {9600, B9600},
    {19200, B19200},
    {38400, B38400},
    {57600, B57600},
    {115200, B115200},
    {230400, B230400},
}};

}  // namespace

std::optional<speed_t> termios_speed(unsigned bits_per_second) {
    for (const auto& [bps, constant] : kSpeeds) {
        if (bps == bits_per_second) return constant;
    }
    return std::nullopt;
}

}  // namespace voximark
