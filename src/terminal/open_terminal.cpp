#include "terminal/open_terminal.hpp"

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "terminal/locale_glyphs.hpp"
#include "terminal/read_description.hpp"
#include "terminal/tty_terminal.hpp"

namespace terminal {

std::unique_ptr<console::Terminal> open_terminal() {
    // The locale's character set says how glyphs go out and keys come in.
    std::setlocale(LC_CTYPE, "");
    auto capabilities = std::make_shared<Capabilities>();
    // A screen printed as text has no line-drawing set: its box glyphs are
    // the locale set's, or stand-ins.
    vt::TerminalDescription glyphs_drawn_by;
    glyphs_drawn_by.start_line_drawing.clear();
    if (isatty(STDOUT_FILENO) == 1) {
        std::string why_not;
        const std::optional<vt::TerminalDescription> described =
            read_description(std::getenv("TERM"), why_not);
        if (described) {
            capabilities->terminal = *described;
        } else if (isatty(STDIN_FILENO) == 1) {
            // Nothing is touched yet: no terminal mode, no file.
            throw TerminalRefused{why_not};
        }
        // Keys from elsewhere and a terminal of unknown kind on the output:
        // drawn as for an xterm.
        glyphs_drawn_by = capabilities->terminal;
    }
    capabilities->glyphs = glyphs_for_codeset(locale_codeset(), glyphs_drawn_by);
    return std::make_unique<TtyTerminal>(std::move(capabilities));
}

}  // namespace terminal
