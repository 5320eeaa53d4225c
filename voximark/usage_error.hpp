// The error for an argument or setting that VOXIMARK refuses.
#pragma once

#include <stdexcept>

namespace voximark {

// A value VOXIMARK refuses before touching any device: a bad argument or a bad setting.
// The message names the value and says what would be accepted.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace voximark
