// Why the port could not be used; nothing was sent on it.
#pragma once

#include <stdexcept>

namespace voximark {

// The device could not be opened or set up.
class DeviceError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Another program has the port: its lock file names a live process, or the line itself is
// locked or opened exclusively.
class PortInUseError : public DeviceError {
  public:
    using DeviceError::DeviceError;
};

}  // namespace voximark
