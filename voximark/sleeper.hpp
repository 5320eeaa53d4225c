// The wait for the paging service, which a stop request cuts short.
#pragma once

#include <chrono>

namespace voximark {

// The wait for the paging service goes through this, so that tests can watch it without
// spending the seconds.
class Sleeper {
  public:
    virtual ~Sleeper() = default;
    // False when the run was asked to stop before the time was up.
    virtual bool sleep_for(std::chrono::seconds duration) = 0;
};

}  // namespace voximark
