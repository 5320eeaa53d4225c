// The text console: the six operations the program uses (clear screen, set
// colour, position cursor, print text, print number, line input), the step
// check for the interrupt keys, and the function-key line. It keeps the
// screen model and the colours and shows the screen through the terminal
// whenever it waits for a key.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/printer.hpp"
#include "console/terminal.hpp"
#include "screen/key.hpp"
#include "screen/screen.hpp"

namespace console {

enum class LineEnd { No, Yes };
enum class QuestionMark { No, Yes };

// An extra test a caller may put on a typed string item; a value it
// refuses is asked for again like any rejected line ("Redo from start").
using Acceptance = std::function<bool(std::string_view value)>;

class Console {
  public:
    Console(Terminal& terminal, Printer& printer);

    void clear_screen();
    // Raises "Illegal function call" (and changes nothing) for a
    // foreground outside 0 to 31 or a background outside 0 to 15.
    void set_colour(std::optional<int> foreground, std::optional<int> background = std::nullopt);
    // Raises "Illegal function call" for a row outside 1 to 24 (25 while the
    // function-key line is not shown) or a column outside 1 to 80.
    void position_cursor(std::optional<int> row, std::optional<int> column);
    void print_text(std::string_view text, LineEnd line_end = LineEnd::No);
    void print_number(float value, LineEnd line_end = LineEnd::No);
    std::string input_text(std::string_view prompt, QuestionMark question = QuestionMark::No,
                           const Acceptance& accept = {});
    float input_number(std::string_view prompt, QuestionMark question = QuestionMark::No);

    // Acts on a Ctrl+Break that arrived as a signal: throws StopRequested.
    void step_check();

    // For the program's reports, which bypass the step check: characters
    // written at the cursor without the fit check, and a line end.
    void write_report(std::string_view text);
    void report_line_end();
    void switch_off_printer_echo() { printer_.switch_off(); }
    // Waits for one key, not echoed, for "Hit any key to return to system".
    void wait_for_any_key();

    // The hand-off gives the terminal away and takes the cursor back.
    void suspend();
    void resume();

    // The program ends: the terminal shows the screen a last time and is
    // given back as it was found.
    void finish();

    // For the reports: whether a user is there to read them, and dropping
    // the keys typed before the report was shown.
    bool is_interactive() const { return terminal_.is_interactive(); }
    void discard_typed_ahead() { terminal_.discard_typed_ahead(); }

    const Screen& screen() const { return screen_; }
    Attribute attribute() const { return make_attribute(foreground_, background_); }
    bool function_key_line_shown() const { return function_key_line_shown_; }

  private:
    void clear();
    void write_byte(std::uint8_t byte);  // with the actions of bytes below 32
    void write_glyph(std::uint8_t byte);
    void do_line_end();
    // Copies the bytes to the printer while the echo is on.
    void echo(std::string_view bytes);
    // Takes the cursor position the terminal reported after the hand-off,
    // where it has come, before the cursor is used or moved (Moves::Yes).
    enum class Moves { No, Yes };
    void take_reported_cursor(Terminal::ReportWait wait = Terminal::ReportWait::No,
                              Moves moves = Moves::Yes);
    void place_item(std::string_view text, LineEnd line_end);
    std::string edit_line();
    Key next_key(CursorShape cursor);
    void pause_until_key(CursorShape cursor);
    void toggle_function_key_line();
    void draw_function_key_line();
    template <typename Scan>
    auto read_item(std::string_view prompt, QuestionMark question, Scan scan);

    Terminal& terminal_;
    Printer& printer_;
    Screen screen_;
    int foreground_ = 7;
    int background_ = 0;
    bool function_key_line_shown_ = false;
    // The terminal has been asked where its cursor is (after a hand-off)
    // and its answer is still to be taken.
    bool cursor_report_owed_ = false;
};

}  // namespace console
