// The real terminal on Windows: the console the program was started in.
// Keys are read as the console's key events and mapped to PC keys; the
// screen is drawn as cells, only what changed; the console is given back as
// it was found on every way out. Either side may be redirected: keys are
// then read as bytes from the file or pipe (its end is Ctrl+Break), and an
// output that is no console gets only the final screen as plain text.
#pragma once

#include <windows.h>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "console/terminal.hpp"
#include "keys/key_decoder.hpp"
#include "screen/key.hpp"
#include "screen/screen.hpp"
#include "win_console/byte_input.hpp"
#include "win_console/cell_writer.hpp"
#include "win_console/console_control.hpp"

namespace win_console {

class ConsoleTerminal final : public console::Terminal {
  public:
    // Takes over the standard input and output handles and installs the
    // control handler; only one may exist at a time.
    ConsoleTerminal();
    ~ConsoleTerminal() override;
    ConsoleTerminal(const ConsoleTerminal&) = delete;
    ConsoleTerminal& operator=(const ConsoleTerminal&) = delete;

    void show(const console::Screen& screen, console::CursorShape cursor) override;
    console::Key read_key() override;
    bool take_break_signal() override;
    void discard_typed_ahead() override;
    void beep() override;
    void suspend(const console::Screen& screen) override;
    void resume(const console::Screen& screen) override;
    std::optional<console::Position> take_cursor_report(ReportWait wait) override;
    bool is_interactive() const override;
    void finish(const console::Screen& screen) override;

  private:
    // Waits for keys, a Break or the end of `timeout_ms` (INFINITE: no
    // limit), and takes what came into the typed-ahead keys.
    void wait_for_input(DWORD timeout_ms);
    void read_console_events();
    void read_bytes();
    void take_keys(const std::vector<console::Key>& keys);
    DWORD key_timeout() const;
    // Reads the console's window: true when it moved or changed its size,
    // which makes the next screen drawn whole.
    bool window_changed();
    void redraw();
    void draw(const console::Screen& screen, console::CursorShape cursor);
    bool too_small() const;
    void show_too_small_notice();
    bool left_below_program_rows(const console::Screen& screen) const;

    HANDLE input_ = INVALID_HANDLE_VALUE;
    HANDLE output_ = INVALID_HANDLE_VALUE;
    bool input_is_console_ = false;
    bool output_is_console_ = false;
    control::Found found_;

    // Redirected input: its bytes, and the decoder that makes keys of them.
    std::unique_ptr<ByteInput> bytes_;
    keys::KeyDecoder decoder_;
    std::deque<console::Key> typed_ahead_;
    bool input_ended_ = false;

    CellWriter writer_;
    // The window size the too-small notice was drawn for, while it stands.
    std::optional<Window> notice_shown_for_;
    // Where the console's cursor was when the program got it back.
    std::optional<console::Position> cursor_report_;
    // That place, while it lies below the program's 25 rows (on a taller
    // window) and nothing has been shown since.
    std::optional<console::Position> left_below_at_;

    console::Screen last_screen_;
    console::CursorShape last_cursor_ = console::CursorShape::Hidden;
    bool shown_ = false;
    bool finished_ = false;
};

}  // namespace win_console
