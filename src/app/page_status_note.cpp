#include "app/page_status_note.hpp"

namespace app {

std::vector<std::string> page_status_note(int exit_status) {
    if (exit_status != kCommandNotFound) return {};
    // The shell's own "not found" stands on the screen; this says what it
    // means for the page and what to do about it.
    return {
        "tonequil: the page was not sent: VOXIMARK is not on the PATH (status 127)",
        "tonequil: install it (make install, or the tonequil package) or add its directory to "
        "PATH",
    };
}

void tell_page_status(std::ostream& out, int exit_status) {
    for (const std::string& line : page_status_note(exit_status)) out << line << '\n';
    out.flush();
}

}  // namespace app
