#include "win_console/console_control.hpp"

#include <atomic>
#include <cstdlib>
#include <exception>

namespace win_console::control {
namespace {

// Set once by arm(), read by every thread afterwards.
Found g_found;
bool g_armed = false;
HANDLE g_wake = nullptr;

// Whether the console has the program's modes (and so owes a give-back),
// and whether another program has it for now.
std::atomic<bool> g_taken{false};
std::atomic<bool> g_handed_over{false};
std::atomic<bool> g_break{false};

std::terminate_handler g_previous_terminate = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER g_previous_filter = nullptr;

bool has_input() {
    return g_found.input != INVALID_HANDLE_VALUE;
}
bool has_output() {
    return g_found.output != INVALID_HANDLE_VALUE;
}

// The found modes, code pages and cursor size; the cursor shown.
void restore_found(bool cursor_visible) {
    if (has_input()) {
        SetConsoleMode(g_found.input, g_found.input_mode);
        SetConsoleCP(g_found.input_code_page);
    }
    if (has_output()) {
        SetConsoleMode(g_found.output, g_found.output_mode);
        SetConsoleOutputCP(g_found.output_code_page);
        CONSOLE_CURSOR_INFO cursor = g_found.cursor;
        cursor.bVisible = cursor_visible ? TRUE : FALSE;
        SetConsoleCursorInfo(g_found.output, &cursor);
    }
}

BOOL WINAPI on_control(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            // While another program runs, the keys are its own; this
            // program waits for it and does not end.
            if (!g_handed_over.load()) {
                g_break.store(true);
                if (g_wake != nullptr) SetEvent(g_wake);
            }
            return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
        default:
            // The console goes away or the session ends: the console is
            // given back and the system ends the program as it would.
            give_back();
            return FALSE;
    }
}

void give_back_at_exit() {
    give_back();
}

[[noreturn]] void give_back_on_terminate() {
    give_back();
    if (g_previous_terminate != nullptr) g_previous_terminate();
    std::abort();
}

LONG WINAPI give_back_on_crash(EXCEPTION_POINTERS* exception) {
    give_back();
    return g_previous_filter != nullptr ? g_previous_filter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

Found find(HANDLE input, HANDLE output) {
    Found found;
    DWORD mode = 0;
    if (input != INVALID_HANDLE_VALUE && input != nullptr && GetConsoleMode(input, &mode)) {
        found.input = input;
        found.input_mode = mode;
        found.input_code_page = GetConsoleCP();
    }
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (output != INVALID_HANDLE_VALUE && output != nullptr && GetConsoleMode(output, &mode) &&
        GetConsoleScreenBufferInfo(output, &info)) {
        found.output = output;
        found.output_mode = mode;
        found.output_code_page = GetConsoleOutputCP();
        found.attributes = info.wAttributes;
        if (!GetConsoleCursorInfo(output, &found.cursor)) found.cursor = {25, TRUE};
    }
    return found;
}

void arm(const Found& found) {
    g_found = found;
    if (g_wake == nullptr) g_wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    SetConsoleCtrlHandler(on_control, TRUE);
    if (!g_armed) {
        // The hooks are installed once and outlive the console: they do
        // nothing once it has been given back.
        std::atexit(give_back_at_exit);
        g_previous_terminate = std::set_terminate(give_back_on_terminate);
        g_previous_filter = SetUnhandledExceptionFilter(give_back_on_crash);
        g_armed = true;
    }
}

void disarm() {
    SetConsoleCtrlHandler(on_control, FALSE);
}

void enter() {
    if (has_input()) {
        // Quick Edit stays as the user had it; changing nothing else about
        // it needs the extended flags.
        const DWORD keep = g_found.input_mode & ENABLE_QUICK_EDIT_MODE;
        SetConsoleMode(g_found.input, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS | keep);
    }
    if (has_output()) {
        // No wrapping and no virtual-terminal mode: in that mode attribute
        // bit 7 would not be the bright background the cells are drawn with.
        SetConsoleMode(g_found.output, ENABLE_PROCESSED_OUTPUT);
        CONSOLE_CURSOR_INFO hidden = g_found.cursor;
        hidden.bVisible = FALSE;
        SetConsoleCursorInfo(g_found.output, &hidden);
    }
    g_handed_over.store(false);
    g_taken.store(true);
}

void hand_over() {
    if (!g_taken.load()) return;
    g_handed_over.store(true);
    restore_found(true);
}

void give_back() {
    if (!g_taken.exchange(false)) return;
    restore_found(g_found.cursor.bVisible != FALSE);
    if (has_output()) SetConsoleTextAttribute(g_found.output, g_found.attributes);
}

HANDLE wake_event() {
    return g_wake;
}

bool take_break() {
    return g_break.exchange(false);
}

void forget_pending() {
    g_break.store(false);
    if (g_wake != nullptr) ResetEvent(g_wake);
}

}  // namespace win_console::control
