// The main screen: the frame, the title banner, the headings, the menu and
// the fixed labels, drawn on a screen that has just been cleared.
#pragma once

#include <string_view>

namespace console {
class Console;
}

namespace app {

// What the title banner shows. The project's version, which --version
// prints, is held to it when the program is built.
inline constexpr std::string_view kVersionText = "1.00";
inline constexpr std::string_view kReleaseDateText = "01/04/94";

// Leaves the configuration labels to the configuration display, and the
// colour and cursor undefined for the caller.
void draw_main_screen(console::Console& console);

}  // namespace app
