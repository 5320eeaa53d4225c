// The terminal's description from terminfo, by TERM.
#pragma once

#include <optional>
#include <string>

#include "vt/terminal_description.hpp"

namespace terminal {

// Reads the description of `term` (TERM; nullptr when unset). Nothing, and
// a one-line reason in `why_not`, when the program cannot draw its screen
// there: TERM unset, dumb, unknown, or without cursor addressing or a way
// to clear the screen.
std::optional<vt::TerminalDescription> read_description(const char* term, std::string& why_not);

}  // namespace terminal
