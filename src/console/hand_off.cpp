/*
 * Runs a command line through the interpreter between suspending and resuming the console, and
 * turns the outcomes OutOfMemory and NotStarted into a RunError.
 */
#include "console/command_interpreter.hpp"
#include "console/console.hpp"
#include "console/run_error.hpp"

namespace console {

void hand_off(Console& console, CommandInterpreter& interpreter, const CommandLine& line) {
    console.step_check();
    // The interpreter's command tail holds at most 124 bytes of command line.
    if (line.text.size() > kCommandLineLimit) throw RunError{ErrorNumber::IllegalFunctionCall};
    console.suspend();
    const InterpreterOutcome outcome = interpreter.run(line);
    // Comes before the switch so that both errors below are thrown with the console already
    // resumed.
    console.resume();
    switch (outcome) {
        case InterpreterOutcome::Ran:
            return;
        case InterpreterOutcome::OutOfMemory:
            throw RunError{ErrorNumber::OutOfMemory};
        case InterpreterOutcome::NotStarted:
            throw RunError{ErrorNumber::IllegalFunctionCall};
    }
}

}  // namespace console
