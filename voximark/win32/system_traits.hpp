// Serial devices and the log as Windows has them.
#pragma once

#include "voximark/system_traits.hpp"

namespace voximark {

// COM1 to COM4 as \\.\COM1 to \\.\COM4, a path that begins with two backslashes as a device
// path, no lock files (Windows gives a COM port to one program at a time) and, there being
// no system log, the log file of the settings.
const SystemTraits& win32_traits();

}  // namespace voximark
