// A command interpreter for tests: it records the command lines handed to
// it and reports the outcome it was told to.
#pragma once

#include <functional>
#include <vector>

#include "console/command_interpreter.hpp"

namespace testing_support {

class RecordingInterpreter final : public console::CommandInterpreter {
  public:
    console::InterpreterOutcome run(const console::CommandLine& line) override {
        lines.push_back(line);
        if (while_running) while_running(line);
        return outcome;
    }

    std::vector<console::CommandLine> lines;
    console::InterpreterOutcome outcome = console::InterpreterOutcome::Ran;
    std::function<void(const console::CommandLine&)> while_running;
};

}  // namespace testing_support
