// FormatMessage, trimmed to one line.

#include "voximark/win32/error_text.hpp"

#include <array>

namespace voximark {

std::string error_text(DWORD error) {
    std::array<char, 512> buffer{};
    const DWORD length =
        ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                         0, buffer.data(), static_cast<DWORD>(buffer.size()), nullptr);
    std::string text(buffer.data(), length);
    // The system's messages close with a full stop and a line end, so "Access is denied.\r\n"
    // comes out as "Access is denied" and can stand inside a longer message.
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' ||
                             text.back() == '.')) {
        text.pop_back();
    }
    // FormatMessage returns length 0 for a code it has no text for.
    if (text.empty()) return "error " + std::to_string(error);
    return text;
}

}  // namespace voximark
