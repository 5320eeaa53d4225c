// What a terminal too small for the screen shows instead of it.
#pragma once

#include <string>

namespace terminal {

// "Tonequil needs 80 x 25; this terminal is 60 x 20", broken at spaces to
// fit `columns` and cut to `rows`, as the bytes that write it from the
// top left corner (lines joined by CR LF).
std::string too_small_notice(int rows, int columns);

}  // namespace terminal
