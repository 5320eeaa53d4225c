// The bytes the program's way out sends after frames of the screen
// updater: the reset of everything drawing takes on a terminal of these
// capabilities, in the order of the way-out list, as the terminal layer
// sends them.
#pragma once

#include <string>

#include "vt/screen_update.hpp"
#include "vt/way_out.hpp"

namespace testing_support {

inline std::string drawn_way_out(const vt::Capabilities& capabilities,
                                 vt::WayOut way = vt::WayOut::End) {
    std::string out;
    for (const vt::Taken taken : vt::kEveryTaken)
        if (vt::taken_by_drawing(taken, capabilities.glyphs.is_utf8()) &&
            vt::gives_back(way, taken))
            out += vt::give_back(taken, capabilities.terminal);
    if (way == vt::WayOut::HandOff) out += vt::hand_off_background(capabilities.terminal);
    return out;
}

}  // namespace testing_support
