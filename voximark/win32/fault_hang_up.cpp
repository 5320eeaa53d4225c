// The fault handlers and the line they hang up.

#include "voximark/win32/fault_hang_up.hpp"

#include <atomic>
#include <csignal>

#include "voximark/hang_up_holds.hpp"

namespace voximark {

namespace {

constexpr DWORD kHangUpReplyMs = static_cast<DWORD>(kFaultHangUpReply.count());
constexpr DWORD kDtrDownMs = static_cast<DWORD>(kDtrDropHold.count());

// Null while no line is guarded. Atomic, as a fault may come on another thread than the one that
// set it.
std::atomic<HANDLE> guarded_line{nullptr};

void hang_up_line() noexcept {
    // Taking the handle out lets one caller only hang up: an abort that follows an unhandled
    // exception finds null and returns.
    const HANDLE line = guarded_line.exchange(nullptr);
    if (line == nullptr) return;
    // Whatever was still queued for the modem would run into the hang-up command.
    ::PurgeComm(line, PURGE_TXCLEAR | PURGE_TXABORT);
    // sizeof counts the closing null too, so 6 - 1 = 5 bytes go out.
    constexpr char kHangUp[] = "ATH0\r";
    DWORD written = 0;
    ::WriteFile(line, kHangUp, sizeof kHangUp - 1, &written, nullptr);
    ::Sleep(kHangUpReplyMs);
    // Tried whether or not the modem took ATH0; a line that refuses the drop costs no further
    // wait.
    if (::EscapeCommFunction(line, CLRDTR)) ::Sleep(kDtrDownMs);
    ::PurgeComm(line, PURGE_RXCLEAR | PURGE_TXCLEAR);
}

LONG WINAPI on_unhandled_exception(EXCEPTION_POINTERS*) {
    hang_up_line();
    return EXCEPTION_CONTINUE_SEARCH;
}

extern "C" void on_abort(int signal_number) {
    hang_up_line();
    // With the default action back in place first, the raise ends the process instead of entering
    // this handler again.
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

}  // namespace

FaultHangUp::FaultHangUp()
    : saved_filter_(::SetUnhandledExceptionFilter(on_unhandled_exception)),
      saved_abort_(std::signal(SIGABRT, on_abort)) {}

FaultHangUp::~FaultHangUp() {
    ::SetUnhandledExceptionFilter(saved_filter_);
    // SIG_ERR means that the handler could not be set, and is no handler to put back.
    std::signal(SIGABRT, saved_abort_ == SIG_ERR ? SIG_DFL : saved_abort_);
}

GuardedLine::GuardedLine(const SerialLine& line) {
    guarded_line.store(line.handle());
}

GuardedLine::~GuardedLine() {
    guarded_line.store(nullptr);
}

}  // namespace voximark
