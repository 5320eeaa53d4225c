#include "interpreter/command_line.hpp"

#include <utility>

namespace interpreter {

CommandLine CommandLine::fixed(std::string_view line) {
    return CommandLine{std::string(line), {}, std::string(line), {}};
}

CommandLine CommandLine::program_with_arguments(std::string_view program,
                                                std::vector<std::string> arguments) {
    CommandLine line;
    line.text = program;
    line.program = program;
    for (const std::string& argument : arguments) {
        line.text += ' ';
        line.text += argument;
    }
    // The interpreter becomes the program rather than waiting on it in a
    // second process: one fork, and the program's own status.
    line.script = "exec " + std::string(program) + " \"$@\"";
    line.arguments = std::move(arguments);
    return line;
}

}  // namespace interpreter
