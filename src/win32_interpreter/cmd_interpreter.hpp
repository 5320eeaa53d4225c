// Runs a command line through the command interpreter on Windows: the
// program named by the first environment entry spelled exactly "COMSPEC=",
// else cmd.exe in the system folder, started as `INTERPRETER /C LINE` and
// waited for; its exit code is the run's status.
#pragma once

#include <optional>
#include <string>

#include "interpreter/command_interpreter.hpp"

namespace win32_interpreter {

class CmdInterpreter final : public interpreter::CommandInterpreter {
  public:
    std::optional<std::string> handed_over(const interpreter::CommandLine& line) const override;
    interpreter::InterpreterOutcome run(const interpreter::CommandLine& line) override;
    interpreter::StartFailure start_failure() const override { return start_failure_; }
    int exit_status() const override { return exit_status_; }

  private:
    interpreter::StartFailure start_failure_;
    int exit_status_ = 0;
};

}  // namespace win32_interpreter
