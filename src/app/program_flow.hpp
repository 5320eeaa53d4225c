// The program flow: the start-up sequence, the command prompt, the exit
// sequence, and the one place where run-time errors and the stop keys end
// the program.
#pragma once

#include <iosfwd>

namespace console {
class Console;
}  // namespace console

namespace interpreter {
class CommandInterpreter;
}  // namespace interpreter

namespace app {

struct HintsOnThisSystem;

// Runs the program to its end and returns its exit status: 0 after Quit,
// a Page that handed nothing over and the stop keys; after a Page, the
// command interpreter's status (a dialler it could not find is explained
// on `notes`); 1 when it ended on a run-time error (through the
// fatal-error handler or the fatal report), in which case what went wrong
// is written to `notes`, with the hints of `system`. Notes follow the
// terminal's hand-back.
int run(console::Console& console, interpreter::CommandInterpreter& interpreter,
        const HintsOnThisSystem& system, std::ostream& notes);

// The same, with the notes on standard error.
int run(console::Console& console, interpreter::CommandInterpreter& interpreter,
        const HintsOnThisSystem& system);

}  // namespace app
