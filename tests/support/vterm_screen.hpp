// libvterm, a real terminal emulator, as the tests and the benchmark use
// it: the program's bytes go in as a pty hands them over, and the cells,
// their colours, the cursor, the terminal's settings and its answers come
// out. Rows and columns are 1-based, as the program counts them.
//
// It knows nothing of the program's own code, so that the end-to-end tests
// and the benchmark, which run only the built program, can use it as well.
#pragma once

#include <vterm.h>

#include <functional>
#include <string>
#include <string_view>

namespace testing_support {

struct CursorPosition {
    int row = 0;  // 1-based
    int column = 0;
    friend bool operator==(const CursorPosition&, const CursorPosition&) = default;
};

// libvterm's cursor shapes.
enum class CursorShape { Unknown = 0, Block = 1, Underline = 2, Bar = 3 };

// Which of a cell's colours: each layer has a default of its own.
enum class Layer { Foreground, Background };

// The PC colour number of a terminal palette entry below 16. The PC's
// order (blue 1, red 4) and ANSI's (red 1, blue 4) turn into each other
// the same way both ways, so this also gives the palette entry of a PC
// colour.
int pc_colour(int palette_index);

class VtermScreen {
  public:
    // `utf8`: bytes are read as UTF-8, as by a terminal in a UTF-8 locale;
    // otherwise each byte is one ISO 8859-1 character, as by a terminal in
    // a Latin-1 (or the C) locale.
    VtermScreen(int rows, int columns, bool utf8 = true);
    ~VtermScreen();
    VtermScreen(const VtermScreen&) = delete;
    VtermScreen& operator=(const VtermScreen&) = delete;

    // Bytes as they come from a pty read. A pty may end a read inside a
    // UTF-8 character, and libvterm 0.1.4 turns a character split across
    // two writes into U+FFFD: the unfinished tail waits for the next piece.
    void feed(std::string_view bytes);
    void resize(int rows, int columns);

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    VTermScreenCell cell(int row, int column) const;
    // The cell's character; a blank for a cell that was erased or never
    // written.
    char32_t glyph(int row, int column) const;
    // The row's characters as UTF-8, trailing blanks included.
    std::string row_text(int row) const;
    CursorPosition cursor() const;

    // The terminal palette entry (0 to 15) a cell's colour shows, whether
    // it came as an index or as the entry's own RGB value; -1 for the
    // terminal's default colour of that layer, -2 for any other colour.
    int palette_index(const VTermColor& colour, Layer layer) const;
    // The same as a PC colour number (0 to 15), or -1 or -2 as above.
    int pc_colour(const VTermColor& colour, Layer layer) const;
    // The drawing colours, bold and blink are the terminal's defaults.
    bool pen_is_default() const;

    // The settings the program gave the terminal, and its bells.
    bool cursor_visible() const { return cursor_visible_; }
    CursorShape cursor_shape() const { return cursor_shape_; }
    bool used_alternate_screen() const { return used_alternate_screen_; }
    int bells() const { return bells_; }

    // Called with what the terminal answers (cursor position reports,
    // device attributes), which a pty harness writes back to the program.
    std::function<void(std::string_view)> on_answer;
    // Called for each rectangle of cells the input changed, and for each
    // rectangle it moved (a scroll); moved cells do not count as changed.
    std::function<void(VTermRect)> on_damage;
    std::function<void(VTermRect destination, VTermRect source)> on_move;

  private:
    // libvterm's callbacks, which record into the fields below.
    friend struct VtermEvents;

    int rows_;
    int columns_;
    bool utf8_;
    VTerm* vterm_;
    VTermScreen* screen_;
    VTermState* state_;
    std::string unfinished_character_;
    bool cursor_visible_ = true;
    CursorShape cursor_shape_ = CursorShape::Unknown;
    bool used_alternate_screen_ = false;
    int bells_ = 0;
};

}  // namespace testing_support
