// What the terminal's description (terminfo, by TERM) says it can do, as far
// as the screen updater cares. The program speaks the ANSI (xterm) forms of
// cursor addressing, colours and erasing; the description decides which of
// the optional ones it may use and gives the strings that differ between
// terminals (the line-drawing set, the cursor shape reset).
#pragma once

#include <array>
#include <string>

namespace vt {

struct TerminalDescription {
    bool repeats = true;              // rep: CSI n b repeats the last glyph
    bool erases_characters = true;    // ech: CSI n X
    bool erases_to_row_start = true;  // el1: CSI 1 K
    // bce: erasing, clearing and scrolling fill in the current background;
    // without it they may fill in the terminal's own default one.
    bool erases_in_colour = true;
    // colors: the eight ANSI colours at least. Without them no colour
    // goes out at all, and the bright foregrounds (8 to 15) show in bold
    // where the description has bold (CSI 1 m), so that they stay apart.
    bool colours = true;
    bool bold = true;
    bool scroll_region = true;    // csr: CSI top ; bottom r
    bool autowrap_switch = true;  // rmam / smam: CSI ? 7 l / h
    bool wrap_waits = true;       // xenl: a glyph in the last column does not wrap yet
    bool cursor_hiding = true;    // civis / cnorm: CSI ? 25 l / h
    bool cursor_shapes = true;    // Ss: CSI n SP q
    std::string cursor_shape_reset = "\x1b[0 q";  // Se
    // The line-drawing set: switching it on (once, at the start), in and
    // out, and what to send in it for each VT100 line-drawing letter
    // (acsc); 0 where the terminal has none.
    std::string enable_line_drawing;
    std::string start_line_drawing = "\x1b(0";
    std::string end_line_drawing = "\x1b(B";
    std::array<char, 128> line_drawing{};

    // Whether an erase leaves cells in the background the program drew
    // in: with bce, or without colours, where every cell has the
    // terminal's own background, which is what erasing fills in.
    bool erases_in_drawn_background() const { return erases_in_colour || !colours; }

    // The xterm baseline: what the program assumes where it has no
    // description (a terminal on the output only).
    static TerminalDescription xterm();
};

}  // namespace vt
