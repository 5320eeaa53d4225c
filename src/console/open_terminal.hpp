// The terminal the program runs on: standard input and output, each a
// terminal or redirected.
#pragma once

#include <memory>

#include "console/terminal.hpp"

namespace console {

std::unique_ptr<Terminal> open_terminal();

}  // namespace console
