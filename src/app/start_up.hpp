// The start-up sequence and the command prompt, the two places the flow
// goes back to.
#pragma once

#include "commands/program.hpp"

namespace app {

// After the screen has been cleared and the error trap armed: make sure
// DIALDIR.DIR exists, draw the main screen, read and show the
// configuration, count and list the entries.
commands::Place start_up(commands::Program& program);

// Asks for one command on the prompt line and says where it leads.
commands::Place command_prompt(commands::Program& program);

// Colours 7 on 0, every file closed, the terminal given back.
void exit_sequence(commands::Program& program);

}  // namespace app
