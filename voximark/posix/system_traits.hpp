// Serial devices, lock files and the log as a POSIX system has them.
#pragma once

#include "voximark/system_traits.hpp"

namespace voximark {

// COM1 to COM4 as /dev/ttyS0 to /dev/ttyS3, an absolute path as a device path, UUCP lock
// files in /var/lock and the system log.
const SystemTraits& posix_traits();

}  // namespace voximark
