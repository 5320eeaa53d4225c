// The conversation's line on a non-blocking descriptor, waited on with poll() beside the
// stop descriptor.
#pragma once

#include "voximark/modem_line.hpp"

namespace voximark {

class PosixModemLine : public ModemLine {
  public:
    // stop_fd turns readable when the run is asked to stop.
    PosixModemLine(int line_fd, int stop_fd) : line_fd_(line_fd), stop_fd_(stop_fd) {}

    LineEvent send(std::string_view bytes, SteadyClock::time_point deadline,
                   Interruptible interruptible) override;
    LineEvent receive(std::string& into, SteadyClock::time_point deadline,
                      Interruptible interruptible) override;
    void take_arrived(std::string& into, std::size_t most) override;
    void drop_input() override;

  private:
    enum class Wait { Ready, TimedOut, Stopped };
    Wait wait_for(short events, SteadyClock::time_point deadline, Interruptible interruptible);
    long read_some(std::string& into);

    int line_fd_;
    int stop_fd_;
};

}  // namespace voximark
