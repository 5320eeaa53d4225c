// The start-up sequence, where the flow begins and goes back to after
// Delete, and the exit sequence, where it ends.
#pragma once

#include <string>
#include <vector>

#include "commands/program.hpp"

namespace app {

// After the screen has been cleared and the error trap armed: read
// DIALDIR.DIR (creating it when missing), draw the main screen, read and
// show the configuration, count and list the entries. What the user is to
// be told once the program has ended, about what this start-up met,
// replaces `after_end` (lines without the program's name).
commands::Place start_up(commands::Program& program, std::vector<std::string>& after_end);

// Colours 7 on 0, every file closed, the terminal given back.
void exit_sequence(commands::Program& program);

}  // namespace app
