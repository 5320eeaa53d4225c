// What the program asks of the terminal apart from drawing: its queries
// and the bell. No answer is waited for: each is taken from the keys
// whenever it comes, and only before the terminal goes to another program
// or back to the shell does the program give an answer still owed a
// moment to arrive.
//
// A query goes out before the drawing that sets the cursor and colours,
// never after it: some terminals read a private sequence as its public
// namesake (CSI ? u as CSI u, the restore of a saved cursor), which would
// otherwise move the cursor or change the pen once the frame is done.
#pragma once

#include <string_view>

namespace vt {

// CSI 6 n, then CSI c: where the cursor is after a hand-off (answer
// CSI row ; column R), ended by the device attributes.
inline constexpr std::string_view kCursorQuery = "\x1b[6n\x1b[c";
// CSI ? u, then CSI c: whether the terminal has the kitty keyboard
// protocol, which it answers (CSI ? flags u) before the device attributes
// (CSI ? ... c), which every terminal that answers at all sends, last.
inline constexpr std::string_view kKeyboardProtocolQuery = "\x1b[?u\x1b[c";

// BEL.
inline constexpr std::string_view kBeep = "\a";

}  // namespace vt
