// What the program takes from a terminal, and what gives each back. Every
// way out (the end, a fatal error, an ending signal, a stop, the notice of
// a terminal too small, the hand-off to another program) reads one list:
// an entry is marked when the program takes it, and the way out sends the
// reset of every marked entry, in the order below.
//
//   CSI > 1 u / CSI < u   kitty keyboard flag 1 (disambiguate) pushed, only
//                         where the terminal answered the protocol's query:
//                         Esc, Ctrl+letter, Ctrl+Backspace, Ctrl+Pause and
//                         Ctrl+Print Screen come as CSI ... u; popped again
//   smacs / rmacs *       the line-drawing set, outside UTF-8
//   CSI 1 ; n r / ESC 7 CSI r ESC 8 *   rows 1 to 24 as the scroll region;
//                         CSI r homes the cursor, so it is saved and
//                         restored around the reset
//   CSI ? 7 l / h *       autowrap off, so that column 80 can be written
//   CSI n SP q / Se *     the program's cursor shapes; Se gives the user's
//   CSI ? 25 l / h *      the cursor hidden / shown
//   CSI ... m / CSI m     the program's colours; the terminal's own again
// (* only where the terminal's description has it, or as it spells it.)
//
// The hand-off keeps the cursor as drawn and the colours as they are, and
// gives back the rest, the user's cursor shape included; on a terminal
// without bce it also hands over the terminal's own background (SGR 49),
// so that the lines the other program scrolls in match the rest.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "vt/terminal_description.hpp"

namespace vt {

enum class Taken {
    KeyboardFlags,
    LineDrawing,
    ScrollRegion,
    Autowrap,
    CursorShape,
    CursorHidden,
    Colours,
};
inline constexpr std::size_t kTakenCount = 7;
inline constexpr std::array<Taken, kTakenCount> kEveryTaken = {
    Taken::KeyboardFlags, Taken::LineDrawing,  Taken::ScrollRegion, Taken::Autowrap,
    Taken::CursorShape,   Taken::CursorHidden, Taken::Colours,
};
// Whether a frame drawn takes `taken`: all but the keyboard flags, and
// the line-drawing set only outside UTF-8 (`utf8`: the locale's set).
bool taken_by_drawing(Taken taken, bool utf8);

inline constexpr std::string_view kPushKeyboardFlags = "\x1b[>1u";

// Where the program goes: to its end (or a stop), to another program for
// a while, or to the notice of a terminal too small, which is written in
// the terminal's own modes while the keys are still read as before.
enum class WayOut { End, HandOff, Notice };

// The bytes that give `taken` back on `description`, or nothing where the
// description has no such thing.
std::string give_back(Taken taken, const TerminalDescription& description);

// Whether the way out gives `taken` back.
bool gives_back(WayOut way, Taken taken);

// What the hand-off sends after the resets: the terminal's own background
// where erasing does not fill in the current one.
std::string hand_off_background(const TerminalDescription& description);

}  // namespace vt
