// The VOXIMARK_ settings read from the environment.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "voximark/arguments.hpp"
#include "voximark/system_traits.hpp"

namespace voximark {

// Settings come from the environment because Tonequil's command line for VOXIMARK is fixed.
struct Settings {
    bool dry_run = false;                                   // VOXIMARK_DRY_RUN
    unsigned speed = 9600;                                  // VOXIMARK_SPEED
    bool rtscts = false;                                    // VOXIMARK_RTSCTS
    std::chrono::milliseconds command_timeout{3000};        // VOXIMARK_TIMEOUT_MS
    std::optional<std::chrono::milliseconds> dial_timeout;  // VOXIMARK_DIAL_TIMEOUT_MS
    std::string lock_dir;                                   // VOXIMARK_LOCK_DIR
    bool syslog = true;                                     // VOXIMARK_SYSLOG
    std::string log_file;                                   // VOXIMARK_LOG_FILE
    unsigned redials = 0;                                   // VOXIMARK_REDIAL
    std::chrono::seconds redial_wait{30};                   // VOXIMARK_REDIAL_WAIT
    // The devices behind COM1 to COM4 (VOXIMARK_COM1 to VOXIMARK_COM4), the PC's four serial
    // ports unless set: a USB or other modem is named here, so that TONEQUIL.CFG keeps its
    // COM port and the configuration panel its width.
    std::array<std::string, kComPorts> com_devices;
};

// More dials than this after a busy line would be hammering the number.
inline constexpr unsigned kMaxRedials = 10;
inline constexpr unsigned kMaxRedialWaitSeconds = 3600;

// Returns the value of an environment variable, or null when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// The settings as they stand for the system: its devices, lock directory and log unless
// the environment names others. Of the lock directory and the two logs, only what the
// system has is read. Throws UsageError for a value that is set but cannot be used, rather
// than guessing.
Settings read_settings(const EnvironmentLookup& lookup, const SystemTraits& traits);

// The port with the device that is opened for it: for COM1 to COM4 the settings' device, a
// device path as it stands.
Port with_device(Port port, const Settings& settings);

// For a COM port whose device could not be used: how to name another one, the modem's own.
// Empty for a device path, which is the user's choice already.
std::string other_device_hint(const Port& port, const SystemTraits& traits);

}  // namespace voximark
