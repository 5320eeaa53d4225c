// The wait for the paging service on the stop event.
#pragma once

#include <windows.h>

#include "voximark/sleeper.hpp"

namespace voximark {

// Sleeps for the time given, ending early when the stop event is set.
class StoppableSleeper : public Sleeper {
  public:
    explicit StoppableSleeper(HANDLE stop_event) : stop_event_(stop_event) {}
    bool sleep_for(std::chrono::seconds duration) override;

  private:
    HANDLE stop_event_;
};

}  // namespace voximark
