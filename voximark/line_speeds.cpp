// Looking up and listing the line speeds.

#include "voximark/line_speeds.hpp"

#include <algorithm>

namespace voximark {

bool is_line_speed(unsigned bits_per_second) {
    return std::find(kLineSpeeds.begin(), kLineSpeeds.end(), bits_per_second) != kLineSpeeds.end();
}

std::string known_speeds() {
    std::string list;
    for (const unsigned bps : kLineSpeeds) {
        if (!list.empty()) list += ' ';
        list += std::to_string(bps);
    }
    return list;
}

}  // namespace voximark
