#include "win_console/printer_echo.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "console/stop_requested.hpp"
#include "values/run_error.hpp"

namespace win_console {

using values::ErrorNumber;
using values::RunError;

namespace {

using namespace std::chrono_literals;

// Ctrl+Break is looked for this often while a printer is waited for.
constexpr auto kBreakLook = 100ms;

// The report explains a failure by the C library's error numbers: the
// Win32 errors a printer gives, sorted into them.
int error_number_of(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
            return EACCES;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_BUSY:
            return EBUSY;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_NOT_READY:
            return EAGAIN;
        case ERROR_OUT_OF_PAPER:
        case ERROR_GEN_FAILURE:
        case ERROR_WRITE_FAULT:
        default:
            return EIO;
    }
}

// "Device fault", with the printer and what it would not do.
RunError fault(const std::string& printer, values::PrinterFailure failure, DWORD error) {
    RunError run_error{ErrorNumber::DeviceFault};
    run_error.cause.printer = values::PrinterCause{printer, failure};
    run_error.cause.system_error = error == 0 ? 0 : error_number_of(error);
    return run_error;
}

// The DOS device names, which exist already and are never created; any
// other name is a file that stands in for a printer.
bool is_device(const std::string& name) {
    if (name.rfind("\\\\.\\", 0) == 0) return true;
    std::string bare = name;
    if (!bare.empty() && bare.back() == ':') bare.pop_back();
    for (char& c : bare) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (bare == "PRN" || bare == "AUX" || bare == "NUL") return true;
    return bare.size() == 4 && (bare.rfind("LPT", 0) == 0 || bare.rfind("COM", 0) == 0) &&
           bare[3] >= '1' && bare[3] <= '9';
}

}  // namespace

PrinterEcho::~PrinterEcho() {
    switch_off();
    if (written_ != nullptr) CloseHandle(written_);
}

void PrinterEcho::switch_off() {
    if (printer_ == INVALID_HANDLE_VALUE) return;
    CloseHandle(printer_);
    printer_ = INVALID_HANDLE_VALUE;
}

void PrinterEcho::toggle() {
    if (is_on()) {
        switch_off();
        return;
    }
    const bool device = is_device(device_);
    // A file is only appended to; a device takes plain writes.
    const DWORD access = device ? GENERIC_WRITE : FILE_APPEND_DATA;
    const HANDLE printer = CreateFileA(device_.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, device ? OPEN_EXISTING : OPEN_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr);
    if (printer == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A folder refuses the open as access denied; the user is told it
        // is a folder.
        const DWORD attributes = GetFileAttributesA(device_.c_str());
        if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            RunError refused = fault(device_, values::PrinterFailure::Open, error);
            refused.cause.system_error = EISDIR;
            throw refused;
        }
        throw fault(device_, values::PrinterFailure::Open, error);
    }
    if (written_ == nullptr) written_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (written_ == nullptr) {
        const DWORD error = GetLastError();
        CloseHandle(printer);
        throw fault(device_, values::PrinterFailure::Open, error);
    }
    printer_ = printer;
}

void PrinterEcho::echo(std::string_view bytes, const std::function<bool()>& break_arrived) {
    if (!is_on()) return;
    while (!bytes.empty()) bytes.remove_prefix(write_some(bytes, break_arrived));
}

// One overlapped write, waited for within the patience.
DWORD PrinterEcho::write_some(std::string_view bytes, const std::function<bool()>& break_arrived) {
    OVERLAPPED overlapped{};
    // Written at the end of a file, whoever else appends to it.
    overlapped.Offset = 0xFFFFFFFF;
    overlapped.OffsetHigh = 0xFFFFFFFF;
    overlapped.hEvent = written_;
    ResetEvent(written_);
    const auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 16));
    if (!WriteFile(printer_, bytes.data(), size, nullptr, &overlapped) &&
        GetLastError() != ERROR_IO_PENDING)
        throw fault(device_, values::PrinterFailure::Write, GetLastError());

    const auto give_up = std::chrono::steady_clock::now() + patience_;
    for (;;) {
        DWORD written = 0;
        if (GetOverlappedResult(printer_, &overlapped, &written, FALSE)) {
            if (written == 0) throw fault(device_, values::PrinterFailure::Gone, 0);
            return written;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_IO_INCOMPLETE)
            throw fault(device_, values::PrinterFailure::Write, error);

        const bool stop = break_arrived();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            give_up - std::chrono::steady_clock::now());
        if (stop || left <= 0ms) {
            // The write is called off and its end waited for: the bytes it
            // points at must outlive it.
            CancelIoEx(printer_, &overlapped);
            GetOverlappedResult(printer_, &overlapped, &written, TRUE);
            if (stop) throw console::StopRequested{};
            throw fault(device_, values::PrinterFailure::NotReady, 0);
        }
        WaitForSingleObject(written_, static_cast<DWORD>(std::min(left, kBreakLook).count()));
    }
}

}  // namespace win_console
