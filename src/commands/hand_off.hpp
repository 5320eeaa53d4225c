// The hand-off of a command line to the command interpreter.
#pragma once

#include "console/console.hpp"
#include "interpreter/command_interpreter.hpp"

namespace commands {

// The length check, then suspend the console, run, resume (taking the
// cursor position from the terminal, a line end on row 25), and only then
// raise "Out of memory" or "Illegal function call" when the interpreter
// could not be started. Returns the interpreter's exit status, as a shell
// reports it.
int hand_off(console::Console& console, interpreter::CommandInterpreter& interpreter,
             const interpreter::CommandLine& line);

}  // namespace commands
