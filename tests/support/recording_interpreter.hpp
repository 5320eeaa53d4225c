// A command interpreter for tests: it records the command lines handed to
// it and reports the outcome it was told to.
#pragma once

#include <functional>
#include <vector>

#include "interpreter/command_interpreter.hpp"

namespace testing_support {

class RecordingInterpreter final : public interpreter::CommandInterpreter {
  public:
    interpreter::InterpreterOutcome run(const interpreter::CommandLine& line) override {
        lines.push_back(line);
        if (while_running) while_running(line);
        return outcome;
    }
    interpreter::StartFailure start_failure() const override { return failure; }
    int exit_status() const override { return status; }

    std::vector<interpreter::CommandLine> lines;
    interpreter::InterpreterOutcome outcome = interpreter::InterpreterOutcome::Ran;
    // Why it did not start, when `outcome` says so.
    interpreter::StartFailure failure;
    // The status it ended with, when it ran.
    int status = 0;
    std::function<void(const interpreter::CommandLine&)> while_running;
};

}  // namespace testing_support
