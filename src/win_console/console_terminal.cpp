// The console backend: the waits for key events, bytes and the control
// handler's Break, one write of the changed cells for each screen, and the
// hand-over of the console to another program and back. Everything the
// program changes about the console is given back by console_control.
#include "win_console/console_terminal.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "keys/console_key_record.hpp"
#include "values/code_page.hpp"
#include "vt/glyph_set.hpp"
#include "vt/plain_text.hpp"
#include "vt/too_small_notice.hpp"
#include "win32/write_all.hpp"
#include "win_console/console_control.hpp"

namespace win_console {
namespace {

// A lone escape byte from a redirected input is the Esc key once the input
// has been quiet this long; a sequence that has begun gets longer.
constexpr DWORD kLoneEscapeMilliseconds = 25;
constexpr DWORD kUnfinishedSequenceMilliseconds = 100;
// The console reports a change of its buffer's size, not always one of its
// window's: the window is looked at this often while keys are waited for.
constexpr DWORD kWindowLookMilliseconds = 500;

constexpr DWORD kEventsPerRead = 64;
// Ctrl+Break comes as the control handler's signal; a key event the
// console may queue for it as well is not a second one.
constexpr WORD kCtrlBreakKey = 0x03;

std::optional<Window> window_of(HANDLE output) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(output, &info)) return std::nullopt;
    return Window{info.srWindow.Left, info.srWindow.Top,
                  info.srWindow.Bottom - info.srWindow.Top + 1,
                  info.srWindow.Right - info.srWindow.Left + 1};
}

// The colour the program last wrote text in: that of the nearest glyph
// before the cursor. What another program writes on the screen takes it, as
// it would take the current colour on a PC.
WORD colour_before_cursor(const console::Screen& screen) {
    int index = (screen.cursor.row - 1) * console::kColumns + screen.cursor.column - 1;
    while (--index >= 0) {
        const console::Cell& cell =
            screen.cell(index / console::kColumns + 1, index % console::kColumns + 1);
        if (!values::is_blank_glyph(cell.byte)) return static_cast<WORD>(cell.attribute & 0x7F);
    }
    return console::kNormalAttribute;
}

// The screen as text lines, with the platform's line end.
std::string plain_text_lines(const console::Screen& screen) {
    const std::string text = vt::plain_text(screen, vt::GlyphSet::utf8());
    std::string lines;
    lines.reserve(text.size() + console::kRows);
    for (char c : text) {
        if (c == '\n') lines += '\r';
        lines += c;
    }
    return lines;
}

}  // namespace

ConsoleTerminal::ConsoleTerminal()
    : input_(GetStdHandle(STD_INPUT_HANDLE)),
      output_(GetStdHandle(STD_OUTPUT_HANDLE)),
      writer_(output_) {
    found_ = control::find(input_, output_);
    input_is_console_ = found_.input != INVALID_HANDLE_VALUE;
    output_is_console_ = found_.output != INVALID_HANDLE_VALUE;
    if (!input_is_console_) {
        if (input_ != nullptr && input_ != INVALID_HANDLE_VALUE) {
            bytes_ = std::make_unique<ByteInput>(input_);
        } else {
            input_ended_ = true;  // no input at all
        }
    }
    control::arm(found_);
    control::enter();
    window_changed();
}

ConsoleTerminal::~ConsoleTerminal() {
    control::give_back();
    control::disarm();
}

bool ConsoleTerminal::too_small() const {
    const Window& window = writer_.window();
    return output_is_console_ &&
           (window.rows < vt::kSmallestRows || window.columns < vt::kSmallestColumns);
}

bool ConsoleTerminal::window_changed() {
    if (!output_is_console_) return false;
    const std::optional<Window> window = window_of(output_);
    if (!window || *window == writer_.window()) return false;
    writer_.set_window(*window);
    return true;
}

// Below the smallest size the screen cannot be shown: the window says so
// instead, in the colours the console had, until it is large enough.
void ConsoleTerminal::show_too_small_notice() {
    const Window& window = writer_.window();
    if (notice_shown_for_ == window) return;
    notice_shown_for_ = window;
    writer_.forget();

    const std::string notice = vt::too_small_notice(window.rows, window.columns);
    const auto width = static_cast<std::size_t>(std::max(window.columns, 1));
    const auto height = static_cast<std::size_t>(std::max(window.rows, 1));
    CHAR_INFO blank{};
    blank.Char.UnicodeChar = L' ';
    blank.Attributes = found_.attributes;
    std::vector<CHAR_INFO> cells(width * height, blank);
    std::size_t row = 0;
    std::size_t column = 0;
    for (std::size_t i = 0; i < notice.size() && row < height; ++i) {
        if (notice.compare(i, 2, "\r\n") == 0) {
            ++row;
            column = 0;
            ++i;
            continue;
        }
        if (column < width)
            cells[row * width + column++].Char.UnicodeChar =
                static_cast<WCHAR>(static_cast<unsigned char>(notice[i]));
    }
    SMALL_RECT region{window.left, window.top, static_cast<SHORT>(window.left + width - 1),
                      static_cast<SHORT>(window.top + height - 1)};
    WriteConsoleOutputW(output_, cells.data(),
                        COORD{static_cast<SHORT>(width), static_cast<SHORT>(height)}, COORD{0, 0},
                        &region);
    // What comes after the notice (the shell's prompt, at the end) starts
    // on the line below it.
    const auto below = static_cast<SHORT>(std::min(row + 1, height - 1));
    SetConsoleCursorPosition(output_, COORD{window.left, static_cast<SHORT>(window.top + below)});
}

void ConsoleTerminal::draw(const console::Screen& screen, console::CursorShape cursor) {
    notice_shown_for_.reset();
    writer_.draw(screen);
    writer_.place_cursor(screen, cursor);
}

// After the window changed while keys were waited for.
void ConsoleTerminal::redraw() {
    if (too_small()) {
        show_too_small_notice();
    } else if (shown_) {
        draw(last_screen_, last_cursor_);
    }
}

void ConsoleTerminal::show(const console::Screen& screen, console::CursorShape cursor) {
    last_screen_ = screen;
    last_cursor_ = cursor;
    shown_ = true;
    left_below_at_.reset();
    if (!output_is_console_ || finished_) return;
    window_changed();
    if (too_small()) {
        show_too_small_notice();
    } else {
        draw(screen, cursor);
    }
}

console::Key ConsoleTerminal::read_key() {
    for (;;) {
        if (control::take_break()) return console::Key::named(console::KeyName::Break);
        // Keys typed while the window is too small wait until the screen
        // can be seen, but for the stop keys, which stop it there.
        if (too_small()) {
            const auto stop =
                std::find_if(typed_ahead_.begin(), typed_ahead_.end(), console::is_stop_key);
            if (stop != typed_ahead_.end()) {
                typed_ahead_.erase(typed_ahead_.begin(), stop + 1);
                return console::Key::named(console::KeyName::Break);
            }
        } else if (!typed_ahead_.empty()) {
            const console::Key key = typed_ahead_.front();
            typed_ahead_.pop_front();
            return key;
        }
        if (input_ended_) return console::Key::named(console::KeyName::Break);
        wait_for_input(key_timeout());
        if (window_changed() && !finished_) redraw();
    }
}

DWORD ConsoleTerminal::key_timeout() const {
    if (bytes_) {
        switch (decoder_.pending()) {
            case keys::KeyDecoder::Pending::LoneEscape:
                return kLoneEscapeMilliseconds;
            case keys::KeyDecoder::Pending::Sequence:
                return kUnfinishedSequenceMilliseconds;
            case keys::KeyDecoder::Pending::Nothing:
                break;
        }
    }
    return output_is_console_ ? kWindowLookMilliseconds : INFINITE;
}

void ConsoleTerminal::wait_for_input(DWORD timeout_ms) {
    HANDLE waits[2] = {control::wake_event(), nullptr};
    DWORD count = 1;
    if (input_is_console_) {
        waits[count++] = input_;
    } else if (bytes_) {
        waits[count++] = bytes_->ready();
    }
    const DWORD woken = WaitForMultipleObjects(count, waits, FALSE, timeout_ms);
    if (woken == WAIT_OBJECT_0 + 1) {
        if (input_is_console_) {
            read_console_events();
        } else {
            read_bytes();
        }
    } else if (woken == WAIT_TIMEOUT) {
        take_keys(decoder_.flush());
    } else if (woken == WAIT_FAILED) {
        // The input cannot be waited for any more: it has ended, as a
        // redirected input ends, rather than being asked again forever.
        take_keys(decoder_.flush());
        input_ended_ = true;
    }
}

void ConsoleTerminal::read_console_events() {
    INPUT_RECORD records[kEventsPerRead];
    DWORD count = 0;
    if (!ReadConsoleInputW(input_, records, kEventsPerRead, &count)) {
        input_ended_ = true;
        return;
    }
    for (DWORD i = 0; i < count; ++i) {
        if (records[i].EventType != KEY_EVENT) continue;  // the window is looked at anyway
        const KEY_EVENT_RECORD& event = records[i].Event.KeyEvent;
        if (event.wVirtualKeyCode == kCtrlBreakKey) continue;
        const keys::ConsoleKeyRecord record{event.bKeyDown != FALSE, event.wVirtualKeyCode,
                                            static_cast<char16_t>(event.uChar.UnicodeChar),
                                            event.dwControlKeyState};
        const std::optional<console::Key> key = keys::key_of_record(record);
        if (!key) continue;
        // A key held down comes as one event with its repeat count.
        const WORD times = std::max<WORD>(event.wRepeatCount, 1);
        for (WORD n = 0; n < times; ++n) typed_ahead_.push_back(*key);
    }
}

void ConsoleTerminal::read_bytes() {
    bool ended = false;
    const std::string bytes = bytes_->take(ended);
    for (char c : bytes) take_keys(decoder_.feed(static_cast<std::uint8_t>(c)));
    if (ended) {
        take_keys(decoder_.flush());
        input_ended_ = true;
    }
}

void ConsoleTerminal::take_keys(const std::vector<console::Key>& keys) {
    typed_ahead_.insert(typed_ahead_.end(), keys.begin(), keys.end());
}

bool ConsoleTerminal::take_break_signal() {
    return control::take_break();
}

// Empties the keyboard buffer: the keys read already and those waiting in
// the console (or come from a redirected input so far). The interrupt keys
// are no typed keys and stay.
void ConsoleTerminal::discard_typed_ahead() {
    if (input_is_console_) {
        while (!input_ended_ && WaitForSingleObject(input_, 0) == WAIT_OBJECT_0) {
            DWORD waiting = 0;
            if (!GetNumberOfConsoleInputEvents(input_, &waiting) || waiting == 0) break;
            read_console_events();
        }
    } else if (bytes_ && !input_ended_) {
        read_bytes();
    }
    std::erase_if(typed_ahead_,
                  [](const console::Key& key) { return !console::is_interrupt_key(key); });
}

void ConsoleTerminal::beep() {
    if (!output_is_console_ || finished_) return;
    DWORD written = 0;
    WriteConsoleW(output_, L"\a", 1, &written, nullptr);
}

void ConsoleTerminal::suspend(const console::Screen& screen) {
    last_screen_ = screen;
    shown_ = true;
    if (output_is_console_) {
        window_changed();
        if (too_small()) {
            show_too_small_notice();
        } else {
            draw(screen, console::CursorShape::Underline);
        }
        SetConsoleTextAttribute(output_, colour_before_cursor(screen));
    }
    control::hand_over();
}

void ConsoleTerminal::resume(const console::Screen& screen) {
    // Ctrl+C and Ctrl+Break while the other program ran were its own.
    control::forget_pending();
    control::enter();
    cursor_report_.reset();
    left_below_at_.reset();
    notice_shown_for_.reset();
    last_screen_ = screen;
    last_cursor_ = console::CursorShape::Hidden;
    if (!output_is_console_) return;

    window_changed();
    // Where the other program left the cursor, before anything moves it.
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(output_, &info)) {
        const Window& window = writer_.window();
        const console::Position at{info.dwCursorPosition.Y - window.top + 1,
                                   info.dwCursorPosition.X - window.left + 1};
        if (at.row >= 1 && at.column >= 1 && at.column <= console::kColumns) {
            cursor_report_ = at;
            if (at.row > console::kRows) left_below_at_ = at;
        }
    }
    // What the other program wrote is not known: the screen is taken as
    // shown, and only the hidden cursor is set again.
    writer_.assume_shown(screen);
    if (too_small()) {
        show_too_small_notice();
    } else {
        writer_.place_cursor(screen, console::CursorShape::Hidden);
    }
}

std::optional<console::Position> ConsoleTerminal::take_cursor_report(ReportWait) {
    return std::exchange(cursor_report_, std::nullopt);
}

bool ConsoleTerminal::is_interactive() const {
    return input_is_console_ && output_is_console_ && !too_small();
}

// On a window taller than the program's 25 rows, another program's output
// ran on below them and the program has changed nothing since but the line
// end that follows a cursor on row 25.
bool ConsoleTerminal::left_below_program_rows(const console::Screen& screen) const {
    return left_below_at_ && console::changed_only_by_line_end(last_screen_, screen);
}

void ConsoleTerminal::finish(const console::Screen& screen) {
    if (finished_) return;
    if (output_is_console_) {
        window_changed();
        if (too_small()) {
            show_too_small_notice();
        } else if (left_below_program_rows(screen)) {
            // What comes next goes on below the other program's lines.
            const Window& window = writer_.window();
            SetConsoleCursorPosition(
                output_, COORD{static_cast<SHORT>(window.left + left_below_at_->column - 1),
                               static_cast<SHORT>(window.top + left_below_at_->row - 1)});
        } else {
            // Since a hand-off only what the program changed is drawn, its
            // line end as a scroll: the other program's lines stay.
            draw(screen, last_cursor_);
        }
    } else if (output_ != nullptr && output_ != INVALID_HANDLE_VALUE) {
        win32::write_all(output_, plain_text_lines(screen));
    }
    control::give_back();
    finished_ = true;
}

}  // namespace win_console
