// Ctrl+C, Ctrl+Break and the console's closing turned into a request to stop that every wait
// sees, so that the modem is hung up first.
#pragma once

#include <windows.h>

#include <atomic>
#include <string_view>

#include "voximark/win32/handle.hpp"

namespace voximark {

// The request to stop a run, as an event that is set and stays so: every wait on it ends at
// once, including one that began just before the request.
class StopEvent {
  public:
    StopEvent();
    StopEvent(const StopEvent&) = delete;
    StopEvent& operator=(const StopEvent&) = delete;

    HANDLE event() const { return event_.get(); }
    // The console control event (CTRL_C_EVENT and so on) plus one, 0 while none has come.
    int stop_code() const { return stop_code_.load(); }
    // Safe to call from the control handler's thread; the first request is kept.
    void stop(DWORD control_event) noexcept;

  private:
    static_assert(std::atomic<int>::is_always_lock_free);
    std::atomic<int> stop_code_{0};
    Handle event_;
};

// While it lives, Ctrl+C, Ctrl+Break, the console's closing, the log-off and the shutdown
// stop the given run instead of ending the process. Windows ends the process once the
// handler returns from the last three, so the handler waits (a few seconds at most, as
// Windows allows) for the run to be over.
class StopOnConsoleEvents {
  public:
    explicit StopOnConsoleEvents(StopEvent& stop);
    // Tells a waiting handler that the run is over: the modem has been hung up.
    ~StopOnConsoleEvents();
    StopOnConsoleEvents(const StopOnConsoleEvents&) = delete;
    StopOnConsoleEvents& operator=(const StopOnConsoleEvents&) = delete;
};

// Whether the run now in progress has been asked to stop; false outside a run.
bool stop_requested();

// "Ctrl+C" and the like, for the report.
std::string_view stop_name(int stop_code);

}  // namespace voximark
