// The VOXIMARK_ settings read from the environment.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace voximark {

// Settings come from the environment because Tonequil's command line for VOXIMARK is fixed.
struct Settings {
    bool dry_run = false;                                   // VOXIMARK_DRY_RUN
    unsigned speed = 9600;                                  // VOXIMARK_SPEED
    bool rtscts = false;                                    // VOXIMARK_RTSCTS
    std::chrono::milliseconds command_timeout{3000};        // VOXIMARK_TIMEOUT_MS
    std::optional<std::chrono::milliseconds> dial_timeout;  // VOXIMARK_DIAL_TIMEOUT_MS
    std::string lock_dir = "/var/lock";                     // VOXIMARK_LOCK_DIR
    bool syslog = true;                                     // VOXIMARK_SYSLOG
    unsigned redials = 0;                                   // VOXIMARK_REDIAL
    std::chrono::seconds redial_wait{30};                   // VOXIMARK_REDIAL_WAIT
};

// More dials than this after a busy line would be hammering the number.
inline constexpr unsigned kMaxRedials = 10;
inline constexpr unsigned kMaxRedialWaitSeconds = 3600;

// Returns the value of an environment variable, or null when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// Throws UsageError for a value that is set but cannot be used, rather than guessing.
Settings read_settings(const EnvironmentLookup& lookup);

}  // namespace voximark
