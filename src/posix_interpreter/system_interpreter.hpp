// The system command interpreter on POSIX: COMSPEC or /bin/sh, spawned and
// waited for.
#pragma once

#include "interpreter/command_interpreter.hpp"

namespace posix_interpreter {

// The interpreter named by the first upper-case COMSPEC entry of the
// environment, else /bin/sh, started as `INTERPRETER -c SCRIPT NAME ARGS...`.
class SystemInterpreter final : public interpreter::CommandInterpreter {
  public:
    interpreter::InterpreterOutcome run(const interpreter::CommandLine& line) override;
    interpreter::StartFailure start_failure() const override { return start_failure_; }
    int exit_status() const override { return exit_status_; }

  private:
    interpreter::StartFailure start_failure_;
    int exit_status_ = 0;
};

}  // namespace posix_interpreter
