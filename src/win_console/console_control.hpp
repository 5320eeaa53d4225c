// The console's side of every way out: what the program found at start
// (the input and output modes, both code pages, the cursor's size and
// visibility, the text attribute), the one give-back of all of it that the
// normal end, exit(), an uncaught exception, a crash and the console's close
// event all run, and the control handler that turns Ctrl+C and Ctrl+Break
// raised as signals into the program's Break.
//
// The control handler runs on a thread of its own, which the console
// starts; it touches only atomics, the wake event and the give-back, which
// runs once whoever gets there first.
#pragma once

#include <windows.h>

namespace win_console::control {

struct Found {
    // The console's input and screen buffer, or INVALID_HANDLE_VALUE where
    // that side is redirected.
    HANDLE input = INVALID_HANDLE_VALUE;
    HANDLE output = INVALID_HANDLE_VALUE;
    DWORD input_mode = 0;
    DWORD output_mode = 0;
    UINT input_code_page = 0;
    UINT output_code_page = 0;
    CONSOLE_CURSOR_INFO cursor{};
    WORD attributes = 0;
};

// Reads what the console is like now, for the handles that are consoles.
Found find(HANDLE input, HANDLE output);

// Installs the control handler and the hooks of every way out, and keeps
// `found` for them. One console at a time.
void arm(const Found& found);
// Removes the control handler; the hooks stay and do nothing once the
// console has been given back.
void disarm();

// The program's modes: keys as key events (Ctrl+C among them), window
// size events, no line editing or echo; output written as cells, without
// wrapping or escape sequences; the cursor hidden.
void enter();

// The console as found, for another program, until enter(): its modes and
// code pages, the cursor shown in the user's size. Ctrl+C and Ctrl+Break
// meanwhile are the other program's and are ignored here.
void hand_over();

// The console as found, for good (the cursor's visibility too). Runs
// once; later calls do nothing.
void give_back();

// The event the control handler sets when it records a Break, for the
// key wait to wake on.
HANDLE wake_event();

// True once after a Ctrl+C or Ctrl+Break raised as a signal.
bool take_break();
// Forgets a Break recorded while another program had the console.
void forget_pending();

}  // namespace win_console::control
