// The ways a run ends early: the fatal-error handler for run-time errors,
// the fatal report for an error that the handler itself meets (or that
// comes before the handler is armed), and the break report for the stop
// keys.
#pragma once

#include <optional>

#include "commands/program.hpp"
#include "values/run_error.hpp"

namespace app {

// The fixed command line the handler hands to the command interpreter.
inline constexpr std::string_view kFatalErrorCommandLine = "ECHO Y>>COPY TONEQUIL.DAT DIALDIR.DIR";

// Shows "ERROR: Fatal Error, exiting program" on the prompt line, hands
// over the fixed command line and runs the exit sequence; an error on the
// way ends the program with the fatal report instead, and is returned.
std::optional<values::RunError> handle_fatal_error(commands::Program& program);

// "<error text> in line 2000 of module TONEQUIL at address 0001:07D0",
// then "Hit any key to return to system". The colours are left as they are.
void fatal_report(commands::Program& program, const values::RunError& error);

// "*Break*" at the cursor, then "Hit any key to return to system".
void break_report(commands::Program& program);

}  // namespace app
