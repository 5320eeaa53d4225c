// Running one command line through the system command interpreter.
#pragma once

#include "interpreter/command_line.hpp"

namespace interpreter {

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

}  // namespace interpreter
