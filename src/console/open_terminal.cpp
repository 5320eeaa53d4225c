/*
 * Creates a TtyTerminal that the caller owns through the Terminal interface.
 */
#include "console/open_terminal.hpp"

#include "console/tty_terminal.hpp"

namespace console {

std::unique_ptr<Terminal> open_terminal() {
    return std::make_unique<TtyTerminal>();
}

}  // namespace console
