#include "win32_interpreter/cmd_interpreter.hpp"

#include <windows.h>

#include <cerrno>
#include <string_view>

#include "win32/wide_text.hpp"
#include "win32_interpreter/cmd_line.hpp"

namespace win32_interpreter {

using interpreter::InterpreterOutcome;

namespace {

struct InterpreterPath {
    std::wstring path;
    bool named_by_comspec;
};

// cmd.exe in the system folder.
std::wstring default_interpreter() {
    wchar_t folder[MAX_PATH + 1] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    const std::wstring path =
        length > 0 && length < MAX_PATH ? std::wstring(folder, length) : L"C:\\Windows\\System32";
    return path + L"\\cmd.exe";
}

// The environment block's entries are compared as they are spelled, so
// that only the upper-case name counts; an empty COMSPEC is taken as it
// stands too.
InterpreterPath interpreter_path() {
    static constexpr std::wstring_view kEntry = L"COMSPEC=";
    InterpreterPath found{{}, false};
    wchar_t* const block = GetEnvironmentStringsW();
    if (block != nullptr) {
        for (const wchar_t* entry = block; *entry != L'\0';) {
            const std::wstring_view text(entry);
            if (text.substr(0, kEntry.size()) == kEntry) {
                found = {std::wstring(text.substr(kEntry.size())), true};
                break;
            }
            entry += text.size() + 1;
        }
        FreeEnvironmentStringsW(block);
    }
    if (found.named_by_comspec) return found;
    return {default_interpreter(), false};
}

// The interpreter's own name at the head of its command line, as the C
// runtime reads a program's name: in quotes, unless it holds one.
std::wstring program_name_word(const std::wstring& path) {
    if (path.find(L'"') != std::wstring::npos) return path;
    return L"\"" + path + L"\"";
}

// The errno whose words tell why CreateProcess failed.
int runtime_error_of(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_DIRECTORY:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
            return EACCES;
        case ERROR_BAD_EXE_FORMAT:
        case ERROR_EXE_MACHINE_TYPE_MISMATCH:
            return ENOEXEC;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
        case ERROR_NO_SYSTEM_RESOURCES:
        case ERROR_COMMITMENT_LIMIT:
            return ENOMEM;
        default:
            return 0;
    }
}

bool short_of_memory(DWORD error) {
    return runtime_error_of(error) == ENOMEM;
}

// The null device, inheritable, for a line whose output nobody reads.
class NullDevice {
  public:
    NullDevice() {
        SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        handle_ = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                              OPEN_EXISTING, 0, nullptr);
    }
    ~NullDevice() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    NullDevice(const NullDevice&) = delete;
    NullDevice& operator=(const NullDevice&) = delete;
    HANDLE get() const { return handle_; }

  private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace

std::optional<std::string> CmdInterpreter::handed_over(const interpreter::CommandLine& line) const {
    std::optional<std::string> handed = cmd_line(line);
    // Bytes that are no text in the code page would not reach the program
    // as they are.
    if (handed && !win32::wide_from_bytes(*handed)) return std::nullopt;
    return handed;
}

InterpreterOutcome CmdInterpreter::run(const interpreter::CommandLine& line) {
    const InterpreterPath interpreter = interpreter_path();
    const auto failed = [&](DWORD error) {
        start_failure_ = interpreter::StartFailure{
            win32::bytes_from_wide(interpreter.path), interpreter.named_by_comspec,
            runtime_error_of(error), win32::bytes_from_wide(default_interpreter()), "/C"};
        return short_of_memory(error) ? InterpreterOutcome::OutOfMemory
                                      : InterpreterOutcome::NotStarted;
    };
    const std::optional<std::string> handed = handed_over(line);
    const std::optional<std::wstring> tail =
        handed ? win32::wide_from_bytes(*handed) : std::nullopt;
    if (!tail) return failed(ERROR_INVALID_PARAMETER);
    std::wstring command = program_name_word(interpreter.path);
    // An empty line starts the interpreter for interactive use.
    if (!tail->empty()) command += L" /C " + *tail;

    STARTUPINFOW start{};
    start.cb = sizeof start;
    const NullDevice null_device;
    if (line.output == interpreter::InterpreterOutput::Discarded) {
        start.dwFlags = STARTF_USESTDHANDLES;
        start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        start.hStdOutput = null_device.get();
        start.hStdError = null_device.get();
    }
    PROCESS_INFORMATION process{};
    // The standard handles go to the interpreter as this program has them
    // (the console, or what they were redirected to).
    // An empty COMSPEC names no program at all; the interpreter is never
    // looked for along the PATH.
    if (interpreter.path.empty()) return failed(ERROR_FILE_NOT_FOUND);
    if (!CreateProcessW(interpreter.path.c_str(), command.data(), nullptr, nullptr, TRUE, 0,
                        nullptr, nullptr, &start, &process))
        return failed(GetLastError());
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    exit_status_ = static_cast<int>(code);
    return InterpreterOutcome::Ran;
}

}  // namespace win32_interpreter
