// A command line for the command interpreter.
//
// `text` is the line as it is built and shown, and what the 124-byte limit
// is checked against. The interpreter runs `script` with `-c`; values that
// came from the user or from files are never spliced into `script` but
// passed as `arguments`, which the script refers to as "$@", so that they
// reach the program it names byte for byte and the interpreter never
// parses them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace interpreter {

// Where what the interpreter writes on its standard output and standard
// error goes.
enum class InterpreterOutput {
    Screen,     // the program's own: it shows on the screen
    Discarded,  // /dev/null: a line whose run nobody reads
};

struct CommandLine {
    std::string text;
    // The program a line made by program_with_arguments runs, else empty:
    // an interpreter that takes no arguments beside its line builds the
    // line it hands over from it and the arguments.
    std::string program;
    std::string script;
    std::vector<std::string> arguments;
    InterpreterOutput output = InterpreterOutput::Screen;

    // A fixed line that the interpreter runs as it stands.
    static CommandLine fixed(std::string_view line);

    // `program` followed by each argument behind a single space; the
    // interpreter runs `exec program "$@"` with the arguments as they are.
    static CommandLine program_with_arguments(std::string_view program,
                                              std::vector<std::string> arguments);

    friend bool operator==(const CommandLine&, const CommandLine&) = default;
};

inline constexpr std::size_t kCommandLineLimit = 124;

}  // namespace interpreter
