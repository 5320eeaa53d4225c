// What the user is told on standard error once a page has ended the
// program, where the command interpreter's status says why it failed and
// the dialler could not say so itself.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace app {

// The status a shell gives a command it could not find.
inline constexpr int kCommandNotFound = 127;

// The lines, without line ends, for a page that ended with `exit_status`;
// none where the dialler ran and had its own say.
std::vector<std::string> page_status_note(int exit_status);

void tell_page_status(std::ostream& out, int exit_status);

}  // namespace app
