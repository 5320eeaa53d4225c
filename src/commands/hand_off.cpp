// The hand-off policy: how a command line goes to the interpreter and what
// its outcome means to the program.
#include "commands/hand_off.hpp"

#include <optional>
#include <string>

#include "values/run_error.hpp"

namespace commands {

using interpreter::InterpreterOutcome;
using values::ErrorNumber;
using values::RunError;

namespace {

// The error for an interpreter that did not start, with which one it was
// and the system's reason.
RunError not_started(ErrorNumber number, const interpreter::StartFailure& failure) {
    RunError error{number};
    if (!failure.path.empty() || failure.named_by_comspec)
        error.cause.interpreter = values::InterpreterCause{
            failure.path, failure.named_by_comspec, failure.default_path, failure.one_shot_switch};
    error.cause.system_error = failure.system_error;
    return error;
}

}  // namespace

int hand_off(console::Console& console, interpreter::CommandInterpreter& interpreter,
             const interpreter::CommandLine& line) {
    console.step_check();
    // The interpreter's command tail holds at most 124 bytes of command
    // line, as the interpreter is handed it.
    const std::optional<std::string> handed = interpreter.handed_over(line);
    if (!handed || handed->size() > interpreter::kCommandLineLimit) {
        RunError refused{ErrorNumber::IllegalFunctionCall};
        refused.cause.command_line = values::CommandLineCause{
            0, handed ? handed->size() : line.text.size(), interpreter::kCommandLineLimit, !handed};
        throw refused;
    }
    console.suspend();
    const InterpreterOutcome outcome = interpreter.run(line);
    console.resume();
    if (outcome == InterpreterOutcome::OutOfMemory)
        throw not_started(ErrorNumber::OutOfMemory, interpreter.start_failure());
    if (outcome == InterpreterOutcome::NotStarted)
        throw not_started(ErrorNumber::IllegalFunctionCall, interpreter.start_failure());
    return interpreter.exit_status();
}

}  // namespace commands
