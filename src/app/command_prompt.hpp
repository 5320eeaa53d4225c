// The command prompt, where the flow goes back to after every command.
#pragma once

#include "commands/program.hpp"

namespace app {

// Asks for one command on the prompt line and says where it leads.
commands::Place command_prompt(commands::Program& program);

}  // namespace app
