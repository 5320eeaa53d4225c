// The terminal the program runs on: standard input and output, each a
// terminal or redirected.
#pragma once

#include <memory>

#include "console/terminal.hpp"

namespace terminal {

std::unique_ptr<console::Terminal> open_terminal();

}  // namespace terminal
