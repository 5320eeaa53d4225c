// The table of line speeds the serial driver knows.

#include "voximark/line_speed.hpp"

#include <array>
#include <utility>

namespace voximark {

namespace {

// One table serves both functions, so a new row reaches the lookup and the list in messages
// together; the array size must grow with it.
constexpr std::array<std::pair<unsigned, speed_t>, 10> kSpeeds{{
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
        // Only exact matches count: 9600 gives B9600, 9601 gives nothing.
        if (bps == bits_per_second) return constant;
    }
    return std::nullopt;
}

std::string known_speeds() {
    std::string list;
    for (const auto& [bps, constant] : kSpeeds) {
        if (!list.empty()) list += ' ';
        list += std::to_string(bps);
    }
    return list;
}

}  // namespace voximark
