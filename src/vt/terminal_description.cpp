/*
 * Maps each listed VT100 line-drawing letter to itself; letters outside the list keep 0.
 */
#include "vt/terminal_description.hpp"

#include <string_view>

namespace vt {

TerminalDescription TerminalDescription::xterm() {
    TerminalDescription d;
    for (const char letter : std::string_view("`afgjklmnopqrstuvwxyz{|}~"))
        d.line_drawing[letter] = letter;
    return d;
}

}  // namespace vt
