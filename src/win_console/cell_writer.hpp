// Draws the program's screen on a console screen buffer as cells: each
// code page 437 byte as its Unicode character, each attribute byte as the
// console's own (the PC's layout), and only the rectangle that holds what
// changed since the last screen drawn, in one write. Rows 1 to 24 that
// scrolled are scrolled in the screen buffer, across the window's width,
// so that what is on them moves up as it does on a PC: the program's rows
// and whatever another program wrote there alike. The cursor is placed
// and shaped only when it changes.
#pragma once

#include <windows.h>

#include "screen/cursor_shape.hpp"
#include "screen/screen.hpp"

namespace win_console {

// Where the program's 25 rows lie in the screen buffer: the top left of
// the console's window, and how many of its rows the window shows.
struct Window {
    SHORT left = 0;
    SHORT top = 0;
    int rows = console::kRows;
    int columns = console::kColumns;

    friend bool operator==(const Window&, const Window&) = default;
};

class CellWriter {
  public:
    explicit CellWriter(HANDLE output) : output_(output) {}

    // The window moved or changed its size: everything is drawn again.
    void set_window(const Window& window);
    const Window& window() const { return window_; }

    void draw(const console::Screen& screen);
    void place_cursor(const console::Screen& screen, console::CursorShape cursor);

    // What the console shows is not known (something else wrote on it):
    // the next screen is drawn whole, the cursor set again.
    void forget();
    // The console shows `screen` (another program left it so, as far as
    // the program knows), and the cursor is in an unknown state.
    void assume_shown(const console::Screen& screen);

  private:
    // Scrolls the buffer's rows as `screen` scrolled since the last screen
    // drawn; false when they could not be (the screen is then drawn whole).
    bool scroll(const console::Screen& screen);

    HANDLE output_;
    Window window_;
    console::Screen shown_;
    bool shown_valid_ = false;
    // The cursor as last set; unknown until set once.
    bool cursor_valid_ = false;
    console::Position cursor_at_;
    console::CursorShape cursor_shape_ = console::CursorShape::Hidden;
};

}  // namespace win_console
