// The wait for the paging service on the stop descriptor.
#pragma once

#include "voximark/sleeper.hpp"

namespace voximark {

// Sleeps on the steady clock, ending early when the stop descriptor becomes readable.
class StoppableSleeper : public Sleeper {
  public:
    explicit StoppableSleeper(int stop_fd) : stop_fd_(stop_fd) {}
    bool sleep_for(std::chrono::seconds duration) override;

  private:
    int stop_fd_;
};

}  // namespace voximark
