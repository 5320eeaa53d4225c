// The VOXIMARK_ settings read from the environment.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace voximark {

// Settings come from the environment because Tonequil's command line for VOXIMARK is fixed.
struct Settings {
    bool dry_run = false;                                   // VOXIMARK_DRY_RUN
    unsigned speed = 9600;                                  // VOXIMARK_SPEED
    bool rtscts = false;                                    // VOXIMARK_RTSCTS
    std::chrono::milliseconds command_timeout{3000};        // VOXIMARK_TIMEOUT_MS
    std::optional<std::chrono::milliseconds> dial_timeout;  // VOXIMARK_DIAL_TIMEOUT_MS
};

// Returns the value of an environment variable, or null when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// Throws UsageError for a value that is set but cannot be used, rather than guessing.
Settings read_settings(const EnvironmentLookup& lookup);

}  // namespace voximark
