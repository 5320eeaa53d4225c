// The real terminal: a POSIX tty on standard input and output. Keys are
// read in raw mode and decoded; the screen is drawn by sending only what
// changed since the last one shown; the terminal is given back as it was
// found on every way out. Either side may be redirected: keys are then
// read as bytes from the file or pipe (its end is Ctrl+Break), and output
// that is no terminal gets no escape sequences, only the final screen as
// plain text.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "console/key.hpp"
#include "console/key_decoder.hpp"
#include "console/screen.hpp"
#include "console/screen_update.hpp"
#include "console/terminal.hpp"

namespace console {

class TtyTerminal final : public Terminal {
  public:
    // Takes over file descriptors 0 and 1 and installs the signal
    // handlers; only one may exist at a time.
    TtyTerminal();
    ~TtyTerminal() override;
    TtyTerminal(const TtyTerminal&) = delete;
    TtyTerminal& operator=(const TtyTerminal&) = delete;

    void show(const Screen& screen, CursorShape cursor) override;
    Key read_key() override;
    bool take_break_signal() override;
    void discard_typed_ahead() override;
    void beep() override;
    void suspend(const Screen& screen) override;
    std::optional<Position> resume(const Screen& screen) override;
    bool is_interactive() const override;
    void finish(const Screen& screen) override;

  private:
    // Draws everything again after a resize or a continue.
    void redraw_if_signalled();
    // Waits for input (or a signal's wake-up) for at most `timeout_ms`
    // (-1: no limit) and decodes what came into the typed-ahead keys.
    void wait_for_input(int timeout_ms);
    void read_available_input();
    void take_keys(const std::vector<Key>& keys);
    int escape_timeout() const;
    void write_output();

    bool input_is_tty_ = false;
    bool output_is_tty_ = false;
    // The keyboard belongs to the terminal drawn on: the kitty flags and
    // the cursor report are asked of it.
    bool keyboard_on_output_ = false;

    KeyDecoder decoder_;
    std::deque<Key> typed_ahead_;
    bool input_ended_ = false;

    ScreenUpdater updater_;
    TerminalSize size_;
    std::string output_;
    Screen last_screen_;
    CursorShape last_cursor_ = CursorShape::Hidden;
    bool shown_ = false;
    bool finished_ = false;
};

}  // namespace console
