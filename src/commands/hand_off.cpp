// The hand-off policy: how a command line goes to the interpreter and what
// its outcome means to the program.
#include "commands/hand_off.hpp"

#include "values/run_error.hpp"

namespace commands {

using interpreter::InterpreterOutcome;
using values::ErrorNumber;
using values::RunError;

void hand_off(console::Console& console, interpreter::CommandInterpreter& interpreter,
              const interpreter::CommandLine& line) {
    console.step_check();
    // The interpreter's command tail holds at most 124 bytes of command line.
    if (line.text.size() > interpreter::kCommandLineLimit)
        throw values::RunError{values::ErrorNumber::IllegalFunctionCall};
    console.suspend();
    const InterpreterOutcome outcome = interpreter.run(line);
    console.resume();
    switch (outcome) {
        case InterpreterOutcome::Ran:
            return;
        case InterpreterOutcome::OutOfMemory:
            throw values::RunError{values::ErrorNumber::OutOfMemory};
        case InterpreterOutcome::NotStarted:
            throw values::RunError{values::ErrorNumber::IllegalFunctionCall};
    }
}

}  // namespace commands
