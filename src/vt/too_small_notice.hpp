// What a terminal too small for the screen shows instead of it.
#pragma once

#include <string>
#include <string_view>

#include "screen/screen.hpp"

namespace vt {

// The smallest terminal the screen is shown on. Row 25 may be missing: on
// a terminal of 24 rows it is simply not shown.
inline constexpr int kSmallestRows = console::kRows - 1;
inline constexpr int kSmallestColumns = console::kColumns;

// CSI H CSI 2 J: the notice starts on a clear terminal, at its top left.
inline constexpr std::string_view kClearForNotice = "\x1b[H\x1b[2J";

// "Tonequil needs 80 x 24; this terminal is 60 x 20" (the smallest size
// above), broken at spaces to fit `columns` and cut to `rows`, as the
// bytes that write it from the top left corner (lines joined by CR LF).
std::string too_small_notice(int rows, int columns);

}  // namespace vt
