// The signal side of the tty backend: the one restore of the terminal that
// every way out of the program runs (normal end, exit(), an uncaught
// exception, a fatal or terminating signal, a stop), and the flags that
// the signal handlers raise for the key loop (Ctrl+Break as SIGINT, a
// resize, a continue after a stop), each with a byte into a self-pipe that
// the loop's poll() watches.
//
// Everything the handlers touch lives in fixed storage set up once by
// arm(); the handlers use only async-signal-safe calls.
#pragma once

#include <termios.h>

#include <cstddef>

#include "vt/bounded_bytes.hpp"

namespace terminal {
using vt::BoundedBytes;
using vt::bytes;
}  // namespace terminal

namespace terminal::tty_signals {

// The most bytes each string below may hold; a longer one does not compile.
inline constexpr std::size_t kModeStringCapacity = 192;
using ModeString = BoundedBytes<kModeStringCapacity>;

struct Settings {
    // A terminal whose termios the program changes: its saved state and
    // the program's raw mode. -1 when none.
    int input_fd = -1;
    termios input_saved{};
    termios input_raw{};
    // A second terminal, for the output, when it is another device than
    // the input's. -1 when none.
    int output_fd = -1;
    termios output_saved{};
    termios output_raw{};
    // Where the byte strings below go (-1: nowhere), written after raw
    // mode is entered, and before the saved modes come back at the end or
    // for the hand-off to another program.
    int write_fd = -1;
    ModeString enter;
    ModeString leave;
    ModeString hand_over;
};

// Saves the settings, installs the handlers (and an alternate signal
// stack for the crash signals), the exit and terminate hooks, and ignores
// SIGXFSZ so that a file-size limit makes write() fail instead of ending
// the program. One terminal at a time.
void arm(const Settings& settings);
// Puts the previous signal handlers back; the exit hooks stay and do
// nothing once the terminal is restored.
void disarm();

// New strings for the same terminal (once it is known to take more).
void replace_strings(const ModeString& enter, const ModeString& leave, const ModeString& hand_over);

// Raw mode on, then the enter string.
void enter_raw();
// The leave string (unless skipped: the caller gave back what it changed
// itself), then the saved modes, for good: a continue after a stop no
// longer takes raw mode back. Idempotent.
enum class Strings { Write, Skip };
void leave(Strings strings = Strings::Write);
// The hand-over string, then the saved modes, until enter_raw() again: a
// stop and continue meanwhile does not take raw mode back.
void hand_over();

// The read end of the self-pipe, and emptying it.
int wake_fd();
void drain_wake();

// True once after SIGINT (Ctrl+Break).
bool take_break();
// True once after a resize or a continue: the whole screen needs drawing.
bool take_redraw();
// Forgets a Ctrl+Break or resize that arrived while another program had
// the terminal.
void forget_pending();

}  // namespace terminal::tty_signals
