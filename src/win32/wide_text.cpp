/*
 * Each conversion calls the system twice, first without a buffer to learn the size, then to fill a
 * string of that size. Lengths are passed explicitly, so embedded nulls survive and no terminator
 * is counted.
 */
#include "win32/wide_text.hpp"

#include <windows.h>

#include <climits>

namespace win32 {

std::optional<std::wstring> wide_from_bytes(const std::string& bytes) {
    // Empty text is valid, but the system call fails on a length of 0.
    if (bytes.empty()) return std::wstring();
    if (bytes.size() > INT_MAX) return std::nullopt;
    const int length = static_cast<int>(bytes.size());
    const int needed =
        MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0);
    if (needed <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), length, wide.data(), needed);
    return wide;
}

std::string bytes_from_wide(const std::wstring& wide) {
    // Here an empty result means either empty input or failure.
    if (wide.empty() || wide.size() > INT_MAX) return {};
    const int length = static_cast<int>(wide.size());
    const int needed =
        WideCharToMultiByte(CP_ACP, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return {};
    std::string bytes(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), length, bytes.data(), needed, nullptr, nullptr);
    return bytes;
}

}  // namespace win32
