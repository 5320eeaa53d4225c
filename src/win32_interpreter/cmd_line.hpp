// The line cmd.exe is handed after "/C ". A fixed line is handed over as
// it stands: it is the program's own. A program's arguments never become
// cmd.exe syntax: each is quoted as the C runtime splits a command line
// into arguments, then every character cmd.exe would act on (the quotes
// included, so that cmd.exe never reads a quoted stretch, inside which it
// would take ^ literally) gets a ^ in front, which cmd.exe takes away
// again. The program then gets each value back as one argument, byte for
// byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "interpreter/command_line.hpp"

namespace win32_interpreter {

// `value` as one argument of a C runtime's command line: in quotes, with
// the backslashes before a quote, and the quote itself, escaped.
std::string runtime_quoted(std::string_view value);

// `text` with a ^ before each of cmd.exe's special characters but %, which
// no ^ keeps from expanding (cmd_line refuses it).
std::string cmd_escaped(std::string_view text);

// The line for `/C`; nothing when a value holds a byte cmd.exe cannot be
// made to pass on as it is (a zero byte, a carriage return or a line
// feed, which end its line, or a %, which it expands).
std::optional<std::string> cmd_line(const interpreter::CommandLine& line);

}  // namespace win32_interpreter
