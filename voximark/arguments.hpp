// The four words Tonequil puts behind VOXIMARK, checked and made ready to dial.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "voximark/system_traits.hpp"

namespace voximark {

inline constexpr unsigned kMaxDelaySeconds = 255;
// Keeps "ATDT" + number + "#;" inside the 40-character command buffer of common modems.
inline constexpr std::size_t kMaxNumberLength = 32;

struct Port {
    std::string name;  // "COM2" when given by its DOS name, empty for a device path
    // The path that is opened: a device path as given; for a COM port empty until the
    // settings name its device (with_device).
    std::string device;
};

enum class Mode {
    Page,     // <delay> <COM port> <pager> <callback>
    Probe,    // --probe <COM port>
    Help,     // --help
    Version,  // --version
};

struct Request {
    Mode mode = Mode::Page;
    bool dry_run = false;  // the --dry-run flag
    unsigned delay_seconds = 0;
    Port port;
    std::string pager;     // ready to dial: separators dropped, W in upper case
    std::string callback;  // touch tones sent to the pager, without the closing #
};

// The words after the program name: [--dry-run] <delay> <COM port> <pager> <callback>, or
// --probe <COM port>, --help or --version; a device path is one the system's traits take
// for one. Throws UsageError naming the first value that cannot be used.
Request parse_arguments(std::span<const std::string_view> args, const SystemTraits& traits);

// The forms of the command line, one a line.
std::string_view usage_text();

}  // namespace voximark
