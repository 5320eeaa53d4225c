// The page run in-process, on a real serial line to the fake modem, with the wait for the
// paging service going through a sleeper the test controls.
#include "voximark/page.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <sstream>

#include "voximark/fake_modem.hpp"
#include "voximark/posix/modem_line.hpp"
#include "voximark/posix/serial_line.hpp"
#include "voximark/posix/stop_signal.hpp"

namespace voximark {
namespace {

using voximark_test::FakeModem;
using voximark_test::ModemScript;

const std::string kDialsSoFar = "ATZ\rATE0V1Q0X4\rATDT5551234;\r";

// Records each wait it is asked for and what the modem had got by then.
class RecordingSleeper : public Sleeper {
  public:
    RecordingSleeper(const FakeModem& modem, bool completes)
        : modem_(modem), completes_(completes) {}
    bool sleep_for(std::chrono::seconds duration) override {
        waits.push_back(duration);
        sent_before_wait = modem_.received();
        return completes_;
    }
    std::vector<std::chrono::seconds> waits;
    std::string sent_before_wait;

  private:
    const FakeModem& modem_;
    bool completes_;
};

class PageRun : public ::testing::Test {
  protected:
    // Replies come at once: a time-out is only waited out where silence is under test, and
    // elsewhere it is long enough that a loaded machine never runs it out.
    PageResult run(FakeModem& modem, Sleeper& sleeper,
                   std::chrono::milliseconds timeout = std::chrono::milliseconds(10'000)) {
        Request request;
        request.delay_seconds = 7;
        request.port = Port{"", modem.slave_path()};
        request.pager = "5551234";
        request.callback = "5556789";
        Settings settings;
        settings.command_timeout = timeout;
        settings.dial_timeout = timeout;
        const DialPlan plan = make_dial_plan(request, settings);
        SerialLine line(plan.port.device, LineSettings{plan.speed, plan.rtscts});
        PosixModemLine io(line.fd(), stop.fd());
        Modem conversation(io, report);
        return page(plan, conversation, sleeper, report);
    }

    StopSignal stop;
    std::ostringstream out;
    Report report{out};
};

TEST_F(PageRun, WaitsTheDelayAfterThePagerAnswersAndBeforeTheCallback) {
    FakeModem modem({});
    RecordingSleeper sleeper(modem, true);
    const PageResult result = run(modem, sleeper);

    EXPECT_EQ(result.outcome, Outcome::Paged);
    EXPECT_EQ(sleeper.waits, std::vector{std::chrono::seconds(7)});
    EXPECT_EQ(sleeper.sent_before_wait, kDialsSoFar);
    EXPECT_EQ(modem.finish(), kDialsSoFar + "ATDT5556789#;\rATH0\r");
}

TEST_F(PageRun, AnInterruptedWaitSkipsTheCallbackButHangsUp) {
    FakeModem modem({});
    RecordingSleeper sleeper(modem, false);
    const PageResult result = run(modem, sleeper);

    EXPECT_EQ(result.outcome, Outcome::Interrupted);
    EXPECT_EQ(result.detail, "while waiting for the paging service");
    EXPECT_EQ(modem.finish(), kDialsSoFar + "ATH0\r");
}

TEST_F(PageRun, AStopRequestEndsTheWaitForAReplyButNotTheHangUp) {
    // The modem never answers the reset; only the stop request can end that wait early.
    FakeModem modem({.answers = {{"ATZ", ""}}});
    RecordingSleeper sleeper(modem, true);
    stop.stop(SIGTERM);
    const PageResult result = run(modem, sleeper);

    EXPECT_EQ(result.outcome, Outcome::Interrupted);
    EXPECT_TRUE(sleeper.waits.empty());
    EXPECT_EQ(modem.finish(), "ATZ\rATH0\r");
    // The hang-up still waited for its OK.
    EXPECT_NE(out.str().find("-> ATH0\n<- OK\n"), std::string::npos) << out.str();
}

TEST_F(PageRun, AnUnconfirmedHangUpAfterThePageIsNotedButStillAPage) {
    FakeModem modem({.answers = {{"ATH0", ""}}});
    RecordingSleeper sleeper(modem, true);
    const PageResult result = run(modem, sleeper, std::chrono::milliseconds(300));

    EXPECT_EQ(result.outcome, Outcome::Paged);
    EXPECT_NE(out.str().find("-> ATH0\n<- nothing within 300 ms\n.. the hang-up was not confirmed"),
              std::string::npos)
        << out.str();
}

}  // namespace
}  // namespace voximark
