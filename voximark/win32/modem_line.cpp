// WriteFile in short slices and ReadFile's immediate answers, with a pause on the stop event
// between them.

#include "voximark/win32/modem_line.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "voximark/win32/error_text.hpp"
#include "voximark/win32/serial_line.hpp"

namespace voximark {

namespace {

using std::chrono::milliseconds;

// A COM port signals no arrival that a plain wait could take beside the stop event, so a
// reader looks again this often: far below any time-out, far above the cost of a look.
constexpr milliseconds kLookAgain{10};
// Each write may block this long at most, so that a stop request is seen while a modem that
// never raises CTS holds the output.
constexpr milliseconds kWriteSlice{100};

DWORD ms_until(SteadyClock::time_point deadline, milliseconds most) {
    const auto left = std::chrono::ceil<milliseconds>(deadline - SteadyClock::now());
    return static_cast<DWORD>(std::clamp(left, milliseconds(0), most).count());
}

LineEvent lost(DWORD error) {
    return LineEvent{LineEvent::Kind::Lost, error_text(error)};
}

}  // namespace

Win32ModemLine::Pause Win32ModemLine::pause(SteadyClock::time_point deadline,
                                            Interruptible interruptible) const {
    const DWORD ms = ms_until(deadline, kLookAgain);
    if (interruptible == Interruptible::No) {
        ::Sleep(ms);
        return Pause::Over;
    }
    return ::WaitForSingleObject(stop_event_, ms) == WAIT_OBJECT_0 ? Pause::Stopped : Pause::Over;
}

LineEvent Win32ModemLine::send(std::string_view bytes, SteadyClock::time_point deadline,
                               Interruptible interruptible) {
    while (!bytes.empty()) {
        if (interruptible == Interruptible::Yes &&
            ::WaitForSingleObject(stop_event_, 0) == WAIT_OBJECT_0) {
            return {LineEvent::Kind::Stopped, {}};
        }
        const DWORD slice = ms_until(deadline, kWriteSlice);
        if (slice == 0) return {LineEvent::Kind::TimedOut, {}};
        COMMTIMEOUTS timeouts = immediate_reads(slice);
        ::SetCommTimeouts(line_, &timeouts);
        DWORD written = 0;
        const DWORD count = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 4096));
        if (!::WriteFile(line_, bytes.data(), count, &written, nullptr)) {
            return lost(::GetLastError());
        }
        bytes.remove_prefix(written);
    }
    return {};
}

LineEvent Win32ModemLine::receive(std::string& into, SteadyClock::time_point deadline,
                                  Interruptible interruptible) {
    for (;;) {
        const long got = read_some(into);
        if (got > 0) return {};
        if (got < 0) return lost(::GetLastError());
        if (SteadyClock::now() >= deadline) return {LineEvent::Kind::TimedOut, {}};
        if (pause(deadline, interruptible) == Pause::Stopped) return {LineEvent::Kind::Stopped, {}};
    }
}

long Win32ModemLine::read_some(std::string& into) {
    std::array<char, 256> buffer;
    DWORD got = 0;
    if (!::ReadFile(line_, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
        return -1;
    }
    into.append(buffer.data(), got);
    return static_cast<long>(got);
}

void Win32ModemLine::take_arrived(std::string& into, std::size_t most) {
    while (into.size() < most) {
        if (read_some(into) <= 0) break;
    }
}

void Win32ModemLine::drop_input() {
    ::PurgeComm(line_, PURGE_RXCLEAR);
}

}  // namespace voximark
