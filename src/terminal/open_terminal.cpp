#include "terminal/open_terminal.hpp"

#include "terminal/tty_terminal.hpp"

namespace terminal {

std::unique_ptr<console::Terminal> open_terminal() {
    return std::make_unique<TtyTerminal>();
}

}  // namespace terminal
