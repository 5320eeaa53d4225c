// The terminal as the console uses it. The real backend drives a POSIX tty;
// a scripted one feeds keys from a list in tests. Nothing above this layer
// knows that escape sequences exist.
#pragma once

#include <optional>

#include "screen/cursor_shape.hpp"
#include "screen/key.hpp"
#include "screen/screen.hpp"

namespace console {

class Terminal {
  public:
    virtual ~Terminal() = default;

    // Makes the terminal show the screen and the cursor. Called whenever the
    // program is about to wait for a key, hand the terminal over, or end.
    virtual void show(const Screen& screen, CursorShape cursor) = 0;

    // Blocks, using no CPU, until a key arrives. Keys typed ahead are kept
    // in order. A Ctrl+Break that arrived as a signal, and the end of
    // redirected input, come back as KeyName::Break.
    virtual Key read_key() = 0;

    // True once when Ctrl+Break arrived as a signal since the last call,
    // without waiting; the step check asks this between keys.
    virtual bool take_break_signal() = 0;

    // Drops every key typed ahead (the "empty the keyboard buffer" step).
    virtual void discard_typed_ahead() = 0;

    virtual void beep() = 0;

    // Hands the terminal to another program: the screen is shown, the
    // terminal goes back to its normal (cooked) mode and the cursor is shown
    // in the normal shape at the screen's cursor position. Until resume(),
    // the interrupt keys (SIGINT, SIGQUIT) are the other program's: this
    // one ignores them.
    virtual void suspend(const Screen& screen) = 0;

    // Takes the terminal back after the other program ended. The screen
    // contents may have changed meanwhile; the backend takes `screen` as
    // what is shown now. The terminal is asked where its cursor is without
    // waiting for the answer: take_cursor_report() gives it once it came.
    virtual void resume(const Screen& screen) = 0;

    // The cursor position the terminal reported since the last resume(),
    // once; nothing while its answer has not come (a terminal may never
    // answer). ReportWait::BeforeEnd: the program is about to end, and a
    // terminal that answers is given a short while for an answer it still
    // owes, which would otherwise reach the shell as typed keys.
    enum class ReportWait { No, BeforeEnd };
    virtual std::optional<Position> take_cursor_report(ReportWait wait) = 0;

    // False when no user can read the reports: the program's input or
    // output is redirected away from a terminal, or the terminal is too
    // small to show the screen. The reports then skip "Hit any key to
    // return to system".
    virtual bool is_interactive() const = 0;

    // The program ends: the screen is shown a last time and the terminal is
    // given back as it was found. Safe to call more than once.
    virtual void finish(const Screen& screen) = 0;
};

}  // namespace console
