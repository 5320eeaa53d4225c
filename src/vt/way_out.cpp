/*
 * Stateless lookups on one entry at a time: gives_back decides whether a way out resets it, and
 * give_back spells the reset from the description. Neither consults the other or knows whether the
 * entry was taken, so the caller combines them.
 */
#include "vt/way_out.hpp"

namespace vt {

std::string give_back(Taken taken, const TerminalDescription& d) {
    switch (taken) {
        case Taken::KeyboardFlags:
            return "\x1b[<u";
        case Taken::LineDrawing:
            return d.end_line_drawing;
        case Taken::ScrollRegion:
            // The literals are split because a hex escape swallows the hex digits after it:
            // "\x1b7" would be one character, not ESC and 7.
            return d.scroll_region ? "\x1b"
                                     "7\x1b[r\x1b"
                                     "8"
                                   : "";
        case Taken::Autowrap:
            return d.autowrap_switch ? "\x1b[?7h" : "";
        case Taken::CursorShape:
            return d.cursor_shapes ? d.cursor_shape_reset : "";
        case Taken::CursorHidden:
            return d.cursor_hiding ? "\x1b[?25h" : "";
        case Taken::Colours:
            return "\x1b[m";
    }
    return "";
}

bool taken_by_drawing(Taken taken, bool utf8) {
    return taken != Taken::KeyboardFlags && (taken != Taken::LineDrawing || !utf8);
}

bool gives_back(WayOut way, Taken taken) {
    switch (way) {
        case WayOut::End:
            return true;
        case WayOut::HandOff:
            // The other program gets the cursor where the program drew it,
            // shown, and the colours as they are.
            return taken != Taken::CursorHidden && taken != Taken::Colours;
        // The keys are still read during the notice, so their encoding must not change.
        case WayOut::Notice:
            return taken != Taken::KeyboardFlags;
    }
    // Reached only by a value outside the enumeration.
    return true;
}

std::string hand_off_background(const TerminalDescription& d) {
    return d.erases_in_drawn_background() ? "" : "\x1b[49m";
}

}  // namespace vt
