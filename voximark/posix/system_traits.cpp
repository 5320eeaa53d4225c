// The POSIX system's names and places.

#include "voximark/posix/system_traits.hpp"

namespace voximark {

namespace {

// Supplies one shared table of POSIX device names, paths and wording, with this path check handed
// in as a function.
bool is_absolute_path(std::string_view text) {
    return !text.empty() && text.front() == '/';
}

}  // namespace

const SystemTraits& posix_traits() {
    // Built once, on the first call; callers may keep the reference.
    static const SystemTraits traits{
        {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"},
        "/dev/ttyUSB0",
        "/var/lock",
        true,
        "an absolute path",
        " (stopped by Ctrl+Z, then continued)",
        is_absolute_path,
    };
    return traits;
}

}  // namespace voximark
