#include "win_console/open_console.hpp"

#include "win_console/console_terminal.hpp"

namespace win_console {

std::unique_ptr<console::Terminal> open_terminal() {
    return std::make_unique<ConsoleTerminal>();
}

}  // namespace win_console
