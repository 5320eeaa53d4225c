// Text between the program's bytes and Win32's UTF-16: the bytes
// are text in the system's ANSI code page, as the C runtime takes a
// program's arguments and environment.
#pragma once

#include <optional>
#include <string>

namespace win32 {

// Nothing when `bytes` is no text in the code page.
std::optional<std::wstring> wide_from_bytes(const std::string& bytes);
std::string bytes_from_wide(const std::wstring& wide);

}  // namespace win32
