// Which signal a run ends by when several ask it to stop.
#include "voximark/posix/stop_signal.hpp"

#include <poll.h>

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

namespace voximark {
namespace {

TEST(VoximarkStopSignal, TheFirstEndingSignalWinsAndTakesThePlaceOfAStop) {
    struct Case {
        const char* name;
        std::vector<int> requests;
        int ends_by;
    };
    const Case cases[] = {
        {"one", {SIGUSR1}, SIGUSR1},
        {"the first of two kept", {SIGTERM, SIGINT}, SIGTERM},
        // Ending the process is more than pausing it: after the hang-up it ends, not stops.
        {"an ending signal after SIGTSTP", {SIGTSTP, SIGHUP}, SIGHUP},
        {"SIGTSTP after an ending signal", {SIGALRM, SIGTSTP}, SIGALRM},
        {"SIGTSTP twice", {SIGTSTP, SIGTSTP}, SIGTSTP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StopSignal stop;
        for (const int signal_number : c.requests) stop.stop(signal_number);
        EXPECT_EQ(stop.signal_number(), c.ends_by);
        pollfd readable{stop.fd(), POLLIN, 0};
        EXPECT_EQ(::poll(&readable, 1, 0), 1);
    }
}

}  // namespace
}  // namespace voximark
