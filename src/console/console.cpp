#include "console/console.hpp"

#include <algorithm>

#include "console/stop_requested.hpp"
#include "screen/line_editor.hpp"
#include "values/item_syntax.hpp"
#include "values/number_format.hpp"
#include "values/run_error.hpp"

namespace console {
namespace {

using values::ErrorNumber;
using values::RunError;

// An absent value passes, which lets callers leave out a row, column or colour. Both bounds are
// themselves allowed.
void check_range(std::optional<int> value, int low, int high) {
    if (value && (*value < low || *value > high))
        throw values::RunError{values::ErrorNumber::IllegalFunctionCall};
}

// A place on the screen counted in cells from row 1, column 1. A line being
// edited occupies consecutive places; its start moves up one row (80
// places) whenever rows 1 to 24 scroll, and may then lie above row 1.
long place_of(Position p) {
    // Row 2, column 1 is place 80, and row 24, column 80 is place 1919.
    return (p.row - 1) * static_cast<long>(kColumns) + (p.column - 1);
}
int row_of(long place) {
    // Integer division rounds towards zero, so a negative place is first lowered by 79 to round
    // down: place -1 becomes -80 / 80 + 1, which is row 0 and not row 1.
    return static_cast<int>((place >= 0 ? place : place - (kColumns - 1)) / kColumns) + 1;
}
int column_of(long place) {
    // Adding 80 to the remainder keeps it from being negative: place -1 gives 79 and so column 80.
    return static_cast<int>(((place % kColumns) + kColumns) % kColumns) + 1;
}

}  // namespace

Console::Console(Terminal& terminal, Printer& printer) : terminal_(terminal), printer_(printer) {}

void Console::step_check() {
    if (terminal_.take_break_signal()) throw StopRequested{};
}

void Console::clear_screen() {
    step_check();
    // The cursor is about to go to row 1, column 1; an answer taken later would pull it away
    // again.
    cursor_report_owed_ = false;
    clear();
}

void Console::clear() {
    blank_rows(screen_, 1, kLastScrollingRow, attribute());
    if (function_key_line_shown_) {
        // Redrawn, not kept, so row 25 takes on the current colours like the rest of the screen.
        draw_function_key_line();
    } else {
        blank_rows(screen_, kRows, kRows, attribute());
    }
    screen_.cursor = Position{1, 1};
}

void Console::set_colour(std::optional<int> foreground, std::optional<int> background) {
    step_check();
    // Both values are checked before either is stored, so a good foreground is not kept when the
    // background is refused.
    check_range(foreground, 0, 31);
    check_range(background, 0, 15);
    if (foreground) foreground_ = *foreground;
    if (background) background_ = *background;
}

void Console::position_cursor(std::optional<int> row, std::optional<int> column) {
    step_check();
    check_range(row, 1, function_key_line_shown_ ? kLastScrollingRow : kRows);
    check_range(column, 1, kColumns);
    // Taken before the new values go in: a row or column left out keeps what the terminal
    // reported, and one given overrides it.
    take_reported_cursor();
    if (row) screen_.cursor.row = *row;
    if (column) screen_.cursor.column = *column;
}

void Console::print_text(std::string_view text, LineEnd line_end) {
    step_check();
    take_reported_cursor();
    place_item(text, line_end);
}

void Console::print_number(float value, LineEnd line_end) {
    step_check();
    take_reported_cursor();
    // The trailing space belongs to the item and counts when it is tested for fit.
    place_item(values::format_number(value) + ' ', line_end);
}

void Console::place_item(std::string_view text, LineEnd line_end) {
    const int column = screen_.cursor.column;
    // At column 75 six cells are left, so a text of six bytes stays on the row and one of seven
    // starts on the next. Control bytes count as one cell each here, whatever they do when
    // written.
    const std::size_t left =
        column == kFullColumn ? 0 : static_cast<std::size_t>(kColumns - column + 1);
    // A text that does not fit is never started in the middle of a row.
    if (text.size() > left && column != 1) do_line_end();
    for (char c : text) write_byte(static_cast<std::uint8_t>(c));
    if (line_end == LineEnd::Yes) do_line_end();
}

void Console::write_byte(std::uint8_t byte) {
    Position& cursor = screen_.cursor;
    // The four cursor moves never scroll and never leave row 25.
    const bool on_last_row = cursor.row == kRows;
    switch (byte) {
        case 7:
            terminal_.beep();
            break;
        case 9:
            // Writes blanks up to the next column of 1, 9, 17 and so on, at least one. From column
            // 1 that is eight blanks, and they reach the printer too.
            do {
                write_glyph(' ');
            } while ((screen_.cursor.column - 1) % 8 != 0);
            break;
        // Each of the two bytes is a full line end, so a carriage return followed by a line feed
        // gives two.
        case 10:
        case 13:
            do_line_end();
            break;
        case 11:
            cursor = Position{1, 1};
            break;
        case 12:
            clear();
            break;
        // From column 80 the move goes on to column 1 of the next row, except on rows 24 and 25,
        // where the cursor stays.
        case 28:
            if (cursor.column < kColumns) {
                ++cursor.column;
            } else if (!on_last_row && cursor.row < kLastScrollingRow) {
                ++cursor.row;
                cursor.column = 1;
            }
            break;
        case 29:
            if (cursor.column > 1) {
                // The bound keeps the result within the 80 columns for a cursor waiting at
                // kFullColumn.
                cursor.column = std::min(cursor.column - 1, kColumns);
            } else if (!on_last_row && cursor.row > 1) {
                --cursor.row;
                cursor.column = kColumns;
            }
            break;
        case 30:
            if (!on_last_row && cursor.row > 1) --cursor.row;
            break;
        case 31:
            if (!on_last_row && cursor.row < kLastScrollingRow) ++cursor.row;
            break;
        default:
            write_glyph(byte);
            break;
    }
}

void Console::write_glyph(std::uint8_t byte) {
    // The line end for a full row waits until another glyph comes, so a text that ends in column
    // 80 does not scroll the screen by itself.
    if (screen_.cursor.column == kFullColumn) do_line_end();
    put_glyph(screen_, byte, attribute());
    const char c = static_cast<char>(byte);
    echo(std::string_view(&c, 1));
}

void Console::echo(std::string_view bytes) {
    // Every glyph comes here; with the echo off there is nothing to do.
    if (!printer_.is_on()) return;
    // Ctrl+Break stops the program also while a slow printer is waited for.
    printer_.echo(bytes, [this] { return terminal_.take_break_signal(); });
}

// Keeps screen and printer in step; code that must not send the printer a line end calls line_end
// directly.
void Console::do_line_end() {
    line_end(screen_, attribute());
    echo("\r\n");
}

// Only an accepted item leaves the loop by returning; the exception for a stop is the other way
// out. Each new round writes the whole prompt again.
template <typename Scan>
auto Console::read_item(std::string_view prompt, QuestionMark question, Scan scan) {
    step_check();
    take_reported_cursor();
    for (;;) {
        // Written byte by byte without the fit check of place_item, so a long prompt wraps where
        // the row ends.
        for (char c : prompt) write_byte(static_cast<std::uint8_t>(c));
        if (question == QuestionMark::Yes) {
            write_glyph('?');
            write_glyph(' ');
        }
        const std::string line = edit_line();
        auto item = scan(line);
        if (item.outcome == values::ItemOutcome::Accepted) return item.value;
        if (item.outcome == values::ItemOutcome::Overflow ||
            item.outcome == values::ItemOutcome::TypeMismatch) {
            // edit_line has already ended the typed row, so this leaves a blank row. An overflow
            // then shows "Overflow" and "Redo from start" on two successive rows, while a plain
            // rejection shows only the latter.
            do_line_end();
            write_report(item.outcome == values::ItemOutcome::Overflow ? "Overflow"
                                                                       : "Type mismatch");
        }
        do_line_end();
        write_report("Redo from start");
        do_line_end();
    }
}

std::string Console::input_text(std::string_view prompt, QuestionMark question,
                                const Acceptance& accept) {
    return read_item(prompt, question, [&accept](std::string_view line) {
        // The caller's test sees only values the scan has accepted, and is skipped when none was
        // given. A refusal becomes Rejected, which makes read_item ask again.
        values::StringItem item = values::scan_string_item(line);
        if (item.outcome == values::ItemOutcome::Accepted && accept && !accept(item.value))
            item.outcome = values::ItemOutcome::Rejected;
        return item;
    });
}

float Console::input_number(std::string_view prompt, QuestionMark question) {
    return read_item(prompt, question, values::scan_number_item);
}

std::string Console::edit_line() {
    // A prompt that ended in column 80 starts the line on the next row.
    if (screen_.cursor.column == kFullColumn) {
        // Calls line_end directly so the printer gets no line end; echo is left to the finished
        // line.
        line_end(screen_, attribute());
        screen_.cell(screen_.cursor.row, 1) = Cell{' ', attribute()};
    }
    // Origin and scroll count are read together, after any scroll by the line end above, so that
    // later scrolls alone shift the start.
    long origin = place_of(screen_.cursor);
    const std::uint64_t scrolls_at_start = screen_.scroll_count;
    auto start_place = [&] {
        // A line begun at row 24, column 5 has origin 1844; after one scroll it starts at 1764,
        // which is row 23, column 5.
        return origin - static_cast<long>(screen_.scroll_count - scrolls_at_start) * kColumns;
    };
    // Brings the place onto the scrolling rows, scrolling as writing would.
    auto reach = [&](long offset) {
        // Each scroll moves the start up one row, which ends the loop; the place is worked out
        // again afterwards because the old one is then out of date.
        while (row_of(start_place() + offset) > kLastScrollingRow)
            scroll_rows(screen_, attribute());
        return start_place() + offset;
    };
    auto put = [&](long place, std::uint8_t byte) {
        // The part of a long line that has scrolled above row 1 has no cell to write to.
        if (row_of(place) >= 1)
            screen_.cell(row_of(place), column_of(place)) = Cell{byte, attribute()};
    };

    LineEditor editor;
    for (;;) {
        const std::string& line = editor.line();
        const long cursor_place = reach(static_cast<long>(editor.position()));
        // The editing position landed on a new row: it shows the byte there,
        // or a blank at the end of the line.
        if (editor.position() > 0 && column_of(cursor_place) == 1 &&
            editor.position() == line.size())
            put(cursor_place, ' ');
        // When the editing position itself lies above the screen, the cursor is parked in the top
        // left corner.
        screen_.cursor = row_of(cursor_place) >= 1
                             ? Position{row_of(cursor_place), column_of(cursor_place)}
                             : Position{1, 1};

        const Key key =
            next_key(editor.insert_mode() ? CursorShape::Block : CursorShape::Underline);
        const LineEditor::Effect effect = editor.feed(key);
        if (effect.beep) terminal_.beep();
        if (effect.toggle_function_key_line) toggle_function_key_line();
        // Rewrites from the first changed byte, then blanks what a longer old line left behind. If
        // "abcd" became "acd" with first_changed 1, offsets 1 and 2 are rewritten and offset 3 is
        // blanked.
        if (effect.first_changed != std::string::npos) {
            for (std::size_t i = effect.first_changed; i < line.size(); ++i)
                put(reach(static_cast<long>(i)), static_cast<std::uint8_t>(line[i]));
            for (std::size_t i = line.size(); i < effect.old_length; ++i)
                put(start_place() + static_cast<long>(i), ' ');
        }
        if (effect.outcome == LineEditor::Outcome::More) continue;

        const long end_place = reach(static_cast<long>(editor.position()));
        // Set before the stop is thrown, so that reports written afterwards begin at the editing
        // position.
        screen_.cursor = Position{std::max(row_of(end_place), 1), column_of(end_place)};
        if (effect.outcome == LineEditor::Outcome::Stop) throw StopRequested{};
        // Cells changed during editing bypass the echo, so the printer gets the line once, in its
        // final form.
        echo(line);
        do_line_end();
        return line;
    }
}

// Handles the break, pause and printer keys itself, so the line editor does not receive them. The
// screen is shown anew on each round, before the wait.
Key Console::next_key(CursorShape cursor) {
    for (;;) {
        step_check();
        terminal_.show(screen_, cursor);
        const Key key = terminal_.read_key();
        switch (key.name) {
            case KeyName::Break:
                throw StopRequested{};
            case KeyName::Pause:
                pause_until_key(cursor);
                break;
            case KeyName::PrintEcho:
                printer_.toggle();
                break;
            default:
                return key;
        }
    }
}

// A key that ends the pause is used up and does not reach the line being edited. The printer echo
// can be switched without ending it.
void Console::pause_until_key(CursorShape cursor) {
    for (;;) {
        terminal_.show(screen_, cursor);
        const Key key = terminal_.read_key();
        switch (key.name) {
            case KeyName::Pause:   // ignored while paused
            case KeyName::Insert:  // a shift-state key: does not end the pause
                break;
            case KeyName::PrintEcho:
                printer_.toggle();
                break;
            // The signal is taken and its result dropped, since the step check in next_key would
            // otherwise throw on it.
            case KeyName::Break:
                // Ctrl+Break ends the pause instead of stopping the program.
                terminal_.take_break_signal();
                return;
            default:
                return;
        }
    }
}

void Console::toggle_function_key_line() {
    function_key_line_shown_ = !function_key_line_shown_;
    if (function_key_line_shown_) {
        draw_function_key_line();
    } else {
        blank_rows(screen_, kRows, kRows, attribute());
    }
}

void Console::draw_function_key_line() {
    blank_rows(screen_, kRows, kRows, attribute());
    for (int field = 1; field <= 10; ++field) {
        // Fields are eight cells wide: field 1 starts in column 1, field 9 in column 65, and field
        // 10 puts its two digits in columns 73 and 74.
        const int column = (field - 1) * 8 + 1;
        if (field < 10) {
            screen_.cell(kRows, column) = Cell{static_cast<std::uint8_t>('0' + field), attribute()};
        } else {
            screen_.cell(kRows, column) = Cell{'1', attribute()};
            screen_.cell(kRows, column + 1) = Cell{'0', attribute()};
        }
    }
}

void Console::write_report(std::string_view text) {
    take_reported_cursor();
    // Goes straight to write_glyph, so bytes below 32 are placed as glyphs and not acted on.
    for (char c : text) write_glyph(static_cast<std::uint8_t>(c));
}

void Console::report_line_end() {
    take_reported_cursor();
    do_line_end();
}

void Console::wait_for_any_key() {
    terminal_.show(screen_, CursorShape::Hidden);
    // Read directly and not through next_key, so the break and pause keys count as a key like the
    // others.
    terminal_.read_key();
}

void Console::suspend() {
    terminal_.suspend(screen_);
}

void Console::resume() {
    terminal_.resume(screen_);
    // Must be set before the call below, which does nothing unless a report is owed. With
    // Moves::No a missing answer stays owed for the next use of the cursor.
    cursor_report_owed_ = true;
    take_reported_cursor(Terminal::ReportWait::No, Moves::No);
}

// The terminal's answer is taken when it has come by the time the console
// next moves its cursor; once the console has moved it from its own
// position, a later answer is out of date and is not taken.
void Console::take_reported_cursor(Terminal::ReportWait wait, Moves moves) {
    if (!cursor_report_owed_) return;
    if (moves == Moves::Yes) cursor_report_owed_ = false;
    const std::optional<Position> reported = terminal_.take_cursor_report(wait);
    if (!reported) return;
    cursor_report_owed_ = false;
    // A terminal larger than the model may report a place outside it: row 40, column 100 becomes
    // row 25, column 80, and the line end below follows.
    screen_.cursor =
        Position{std::clamp(reported->row, 1, kRows), std::clamp(reported->column, 1, kColumns)};
    if (screen_.cursor.row == kRows) do_line_end();
}

void Console::finish() {
    // Settles a position still owed first, so the last showing has the cursor where the terminal
    // reported it, if the answer comes.
    take_reported_cursor(Terminal::ReportWait::BeforeEnd);
    terminal_.finish(screen_);
}

}  // namespace console
