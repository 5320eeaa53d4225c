// Windows's names for serial devices.

#include "voximark/win32/system_traits.hpp"

namespace voximark {

namespace {

// \\.\COM10, \\?\... and the like: the device namespace, where a COM port above COM9 has to
// be named.
bool is_device_namespace_path(std::string_view text) {
    return text.starts_with("\\\\");
}

}  // namespace

const SystemTraits& win32_traits() {
    static const SystemTraits traits{
        {"\\\\.\\COM1", "\\\\.\\COM2", "\\\\.\\COM3", "\\\\.\\COM4"},
        "\\\\.\\COM10",
        "",
        false,
        "a device path",
        " (not on Windows: Ctrl+C,\nCtrl+Break and the console's closing hang up, then end the run "
        "with 0xC000013A)",
        is_device_namespace_path,
    };
    return traits;
}

}  // namespace voximark
