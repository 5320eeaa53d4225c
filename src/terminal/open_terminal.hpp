// The terminal the program runs on: standard input and output, each a
// terminal or redirected, drawn as its terminfo description and the
// locale's character set allow. Where a terminal on both sides cannot
// show the screen (TERM unset, dumb, unknown, no cursor addressing or
// clear), it is refused before anything is changed.
#pragma once

#include <memory>
#include <string>

#include "console/terminal.hpp"

namespace terminal {

// Why the screen cannot be shown, in one line for the user.
struct TerminalRefused {
    std::string reason;
};

// Throws TerminalRefused where the screen cannot be shown.
std::unique_ptr<console::Terminal> open_terminal();

}  // namespace terminal
