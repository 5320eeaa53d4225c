// The stop event and the console control handler that sets it.

#include "voximark/win32/console_stop.hpp"

#include <array>
#include <system_error>

namespace voximark {

namespace {

struct NamedEvent {
    DWORD event;
    std::string_view name;
};

constexpr std::array kStopEvents{
    NamedEvent{CTRL_C_EVENT, "Ctrl+C"},
    NamedEvent{CTRL_BREAK_EVENT, "Ctrl+Break"},
    NamedEvent{CTRL_CLOSE_EVENT, "the console's closing"},
    NamedEvent{CTRL_LOGOFF_EVENT, "the log-off"},
    NamedEvent{CTRL_SHUTDOWN_EVENT, "the shutdown"},
};

// Windows gives a handler of the closing about 5 s before it ends the process anyway.
constexpr DWORD kMostWaitForTheEnd = 4500;

std::atomic<StopEvent*> routed_stop{nullptr};
// Set once the run is over, for a handler that must not return before.
HANDLE run_over = nullptr;

BOOL WINAPI on_console_event(DWORD control_event) {
    StopEvent* stop = routed_stop.load();
    if (stop == nullptr) return FALSE;
    stop->stop(control_event);
    if (control_event != CTRL_C_EVENT && control_event != CTRL_BREAK_EVENT) {
        ::WaitForSingleObject(run_over, kMostWaitForTheEnd);
    }
    return TRUE;
}

}  // namespace

StopEvent::StopEvent() : event_(::CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    if (!event_.is_open()) {
        throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(),
                                "CreateEvent");
    }
}

void StopEvent::stop(DWORD control_event) noexcept {
    int none = 0;
    stop_code_.compare_exchange_strong(none, static_cast<int>(control_event) + 1);
    ::SetEvent(event_.get());
}

StopOnConsoleEvents::StopOnConsoleEvents(StopEvent& stop) {
    if (run_over == nullptr) run_over = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ::ResetEvent(run_over);
    routed_stop.store(&stop);
    ::SetConsoleCtrlHandler(on_console_event, TRUE);
}

StopOnConsoleEvents::~StopOnConsoleEvents() {
    ::SetConsoleCtrlHandler(on_console_event, FALSE);
    routed_stop.store(nullptr);
    ::SetEvent(run_over);
}

bool stop_requested() {
    const StopEvent* stop = routed_stop.load();
    return stop != nullptr && stop->stop_code() != 0;
}

std::string_view stop_name(int stop_code) {
    for (const NamedEvent& named : kStopEvents) {
        if (static_cast<int>(named.event) + 1 == stop_code) return named.name;
    }
    return "a console event";
}

}  // namespace voximark
