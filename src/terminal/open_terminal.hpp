// The terminal the program runs on: standard input and output, each a
// terminal or redirected, drawn as its terminfo description and the
// locale's character set allow. Where a terminal on both sides cannot
// show the screen (TERM unset, dumb, unknown, no cursor addressing or
// clear), it says why on standard error and ends the program with status
// 1 before anything is changed.
#pragma once

#include <memory>

#include "console/terminal.hpp"

namespace terminal {

std::unique_ptr<console::Terminal> open_terminal();

}  // namespace terminal
