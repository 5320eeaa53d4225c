// The terminal the program runs on under Windows: the console it was
// started in, on its standard input and output, each side a console or
// redirected. Nothing is refused: a console shows every screen.
#pragma once

#include <memory>

#include "console/terminal.hpp"

namespace win_console {

std::unique_ptr<console::Terminal> open_terminal();

}  // namespace win_console
