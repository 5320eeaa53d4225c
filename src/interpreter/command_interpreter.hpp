// Running one command line through the system command interpreter.
#pragma once

#include <optional>
#include <string>

#include "interpreter/command_line.hpp"

namespace interpreter {

enum class InterpreterOutcome {
    Ran,          // started and waited for, whatever its exit status
    OutOfMemory,  // the system lacked memory or processes to start it
    NotStarted,   // any other reason it could not be started
};

// Which interpreter a run could not start, and the system's reason.
struct StartFailure {
    std::string path;
    // The path came from COMSPEC rather than the default.
    bool named_by_comspec = false;
    // The errno value, 0 when not known.
    int system_error = 0;
    // The interpreter used without COMSPEC, and its switch for one line.
    std::string default_path;
    std::string one_shot_switch;
};

class CommandInterpreter {
  public:
    virtual ~CommandInterpreter() = default;
    // The line as this interpreter is handed it, which the 124-byte limit
    // counts; nothing for a line holding a value it could not pass on
    // unchanged.
    virtual std::optional<std::string> handed_over(const CommandLine& line) const {
        return line.text;
    }
    // Runs the line and waits for it to end.
    virtual InterpreterOutcome run(const CommandLine& line) = 0;
    // After a run that did not start the interpreter: why not, as far as
    // it is known.
    virtual StartFailure start_failure() const { return {}; }
    // After a run that did: its exit status as a shell reports one, with
    // 128 + the signal's number for a run that a signal ended.
    virtual int exit_status() const { return 0; }
};

}  // namespace interpreter
