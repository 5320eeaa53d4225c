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

#include <array>
#include <cstddef>
#include <string>

#include "vt/bounded_bytes.hpp"
#include "vt/way_out.hpp"

namespace terminal {
using vt::BoundedBytes;
using vt::bytes;
}  // namespace terminal

namespace terminal::tty_signals {

// The most bytes one reset may hold; a description's longer one is not
// kept (and not sent).
inline constexpr std::size_t kResetCapacity = 32;
using ResetString = BoundedBytes<kResetCapacity>;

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
    // Where the resets go (-1: nowhere), written before the saved modes
    // come back at the end or for the hand-off to another program.
    int write_fd = -1;
    // What gives back each thing the program takes (vt::kEveryTaken's
    // order), and what the hand-off sends after them.
    std::array<ResetString, vt::kTakenCount> resets;
    ResetString hand_off_background;
};

// The resets of `description` for the settings above.
void fill_resets(Settings& settings, const vt::TerminalDescription& description);

// Saves the settings, installs the handlers (and an alternate signal
// stack for the crash signals), the exit and terminate hooks, and ignores
// SIGXFSZ so that a file-size limit makes write() fail instead of ending
// the program. One terminal at a time.
void arm(const Settings& settings);
// Puts the previous signal handlers back; the exit hooks stay and do
// nothing once the terminal is restored.
void disarm();

// The program is about to take `taken`: each way out from now on gives it
// back.
void take(vt::Taken taken);
// From now on raw mode is entered with the kitty keyboard flags pushed
// (the terminal answered their query), and the keyboard flags are taken.
void push_keyboard_flags_on_enter();

// Appends the resets `way` sends for what is taken now, without giving
// anything back yet: for the normal end, whose last frame and resets go
// out in one write before leave(Strings::Skip).
void append_way_out(vt::WayOut way, std::string& out);
// The resets of `way` were written: what they gave back is no longer taken.
void given_back(vt::WayOut way);

// Raw mode on, then the keyboard flags pushed where they are kept.
void enter_raw();
// The end's resets (unless skipped: the caller wrote them itself), then
// the saved modes, for good: a continue after a stop no longer takes raw
// mode back. Idempotent.
enum class Strings { Write, Skip };
void leave(Strings strings = Strings::Write);
// The hand-off's resets, then the saved modes, until enter_raw() again: a
// stop and continue meanwhile does not take raw mode back, and a stop
// from the keyboard (SIGTSTP) is ignored, the process group continued.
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
