// What differs between the systems VOXIMARK runs on, as far as the shared logic needs to know:
// how serial devices are named, and where the page's log line can go.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace voximark {

inline constexpr std::size_t kComPorts = 4;

struct SystemTraits {
    // The devices behind COM1 to COM4 unless the settings name others.
    std::array<std::string, kComPorts> com_devices;
    // A device path shown in messages as an example: "/dev/ttyUSB0".
    std::string device_example;
    // The lock file directory unless the settings name another; empty where the system
    // keeps other programs off an open port itself and no lock file is made.
    std::string lock_dir;
    // Whether there is a system log for the page's line (VOXIMARK_SYSLOG); without one the
    // line goes to the file VOXIMARK_LOG_FILE names.
    bool system_log = true;
    // What the help calls a device path: "an absolute path".
    std::string device_path_kind;
    // How a run that is asked to stop ends, for the help's list of exit statuses, after
    // "12 interrupted".
    std::string stop_ending;
    // Whether a word names a device by its path rather than by its DOS name.
    bool (*is_device_path)(std::string_view text) = nullptr;
};

}  // namespace voximark
