// Running one command line through the system command interpreter, and
// the hand-off around it that suspends and resumes the console.
#pragma once

#include "console/command_line.hpp"

namespace console {

class Console;

enum class InterpreterOutcome {
    Ran,          // started and waited for, whatever its exit status
    OutOfMemory,  // the system lacked memory or processes to start it
    NotStarted,   // any other reason it could not be started
};

class CommandInterpreter {
  public:
    virtual ~CommandInterpreter() = default;
    // Runs the line and waits for it to end.
    virtual InterpreterOutcome run(const CommandLine& line) = 0;
};

// The interpreter named by the first upper-case COMSPEC entry of the
// environment, else /bin/sh, started as `INTERPRETER -c SCRIPT NAME ARGS...`.
class SystemInterpreter final : public CommandInterpreter {
  public:
    InterpreterOutcome run(const CommandLine& line) override;
};

// The hand-off: the length check, then suspend the console, run, resume
// (taking the cursor position from the terminal, a line end on row 25),
// and only then raise "Out of memory" or "Illegal function call" when the
// interpreter could not be started.
void hand_off(Console& console, CommandInterpreter& interpreter, const CommandLine& line);

}  // namespace console
