// Signals that would end or stop VOXIMARK, sent while it dials and while it waits: the modem
// is hung up and the lock removed first, and the run ends (or stops) as documented.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "voximark/child_process.hpp"
#include "voximark/fake_modem.hpp"
#include "voximark/page_script.hpp"

namespace voximark_test {
namespace {

using namespace std::chrono_literals;
using Answers = std::vector<ModemScript::Answer>;

enum class Phase { Dial, Wait };

enum class Ending {
    BySignal,        // cleaned up, then ended by the signal
    StopThenResume,  // cleaned up, then stopped; continued, it ends as interrupted
    ByFault,         // hung up from the fault handler, then ended by the signal
};

struct Case {
    const char* name;
    int signal_number;
    Phase phase;
    Ending ending = Ending::BySignal;
    Output output = Output::Read;
};

const Case kCases[] = {
    {"SIGUSR1 while dialling", SIGUSR1, Phase::Dial},
    {"SIGUSR1 while waiting", SIGUSR1, Phase::Wait},
    {"SIGUSR2 while dialling", SIGUSR2, Phase::Dial},
    {"SIGUSR2 while waiting", SIGUSR2, Phase::Wait},
    {"SIGALRM while dialling", SIGALRM, Phase::Dial},
    {"SIGALRM while waiting", SIGALRM, Phase::Wait},
    {"SIGVTALRM while waiting", SIGVTALRM, Phase::Wait},
    {"SIGPIPE while waiting", SIGPIPE, Phase::Wait},
    {"SIGTSTP while dialling", SIGTSTP, Phase::Dial, Ending::StopThenResume},
    {"SIGTSTP while waiting", SIGTSTP, Phase::Wait, Ending::StopThenResume},
    {"SIGTERM while dialling, output full", SIGTERM, Phase::Dial, Ending::BySignal, Output::Full},
    {"SIGTERM while waiting, output full", SIGTERM, Phase::Wait, Ending::BySignal, Output::Full},
    {"SIGQUIT while waiting, output full", SIGQUIT, Phase::Wait, Ending::BySignal, Output::Full},
    {"SIGSEGV while waiting", SIGSEGV, Phase::Wait, Ending::ByFault},
    {"SIGABRT while dialling", SIGABRT, Phase::Dial, Ending::ByFault},
};

const char* step_name(Phase phase) {
    return phase == Phase::Dial ? "dialling the pager" : "waiting for the paging service";
}

// Waits until the modem has the whole of `bytes`; the report cannot tell when it is full.
bool modem_got(const FakeModem& modem, const std::string& bytes) {
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    while (modem.received().find(bytes) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= give_up) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// Brings the child to the phase under test: in the dial, which the modem never answers, or
// in the wait after it.
void reach(Child& child, const FakeModem& modem, const Case& c) {
    if (c.output == Output::Read) {
        ASSERT_TRUE(
            child.read_until(c.phase == Phase::Dial ? "-> ATDT5551234;\n" : ".. waiting 60 s"));
        // The report may run ahead of the line: the dial may still be queued for the modem,
        // where a fault's hang-up would discard it.
        ASSERT_TRUE(modem_got(modem, kDialPager));
        return;
    }
    ASSERT_TRUE(modem_got(modem, kDialPager));
    // The reply to the dial comes at once; the wait follows it.
    if (c.phase == Phase::Wait) std::this_thread::sleep_for(200ms);
}

TEST(VoximarkSignals, EachSignalHangsUpRemovesTheLockAndEndsAsDocumented) {
    // The faults may dump core: none is wanted from a test.
    rlimit old_limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_CORE, &old_limit), 0);
    const rlimit no_core{0, old_limit.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_CORE, &no_core), 0);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ModemScript script;
        if (c.phase == Phase::Dial) script.answers = Answers{{"ATDT5551234;", ""}};
        FakeModem modem(script);
        const termios before = modem.line_settings();
        const std::string lock = test_lock_dir() + "/" + modem.lock_file_name();
        Child child({"60", modem.slave_path(), "5551234", "5556789"}, kPatient, RunAs::Self,
                    c.output);
        reach(child, modem, c);
        child.send_signal(c.signal_number);

        if (c.ending == Ending::StopThenResume) {
            ASSERT_TRUE(child.stops_within(10s));
            // Stopped with the line on-hook and the port free.
            EXPECT_EQ(modem.received(), kTry + kHangUp);
            EXPECT_FALSE(std::filesystem::exists(lock));
            EXPECT_TRUE(same_line_settings(modem.line_settings(), before));
            child.send_signal(SIGCONT);
        }
        if (c.output == Output::Full) {
            // Nothing is read until it has ended: it must not wait for a reader.
            EXPECT_TRUE(child.ends_within(10s));
            EXPECT_EQ(modem.received(), kTry + kHangUp);
        }
        const ChildResult run = child.finish();
        SCOPED_TRACE("report:\n" + run.out + run.err);

        EXPECT_EQ(modem.finish(), kTry + kHangUp);
        EXPECT_FALSE(std::filesystem::exists(lock));
        EXPECT_TRUE(same_line_settings(modem.line_settings(), before));
        const std::string outcome = "outcome: interrupted (by SIG" +
                                    std::string(sigabbrev_np(c.signal_number)) + " while " +
                                    step_name(c.phase) + ")";
        switch (c.ending) {
            case Ending::BySignal:
            case Ending::ByFault:
                EXPECT_EQ(run.signal_number(), c.signal_number);
                break;
            case Ending::StopThenResume:
                EXPECT_EQ(run.exit_status(), 12);
                break;
        }
        if (c.ending != Ending::ByFault && c.output == Output::Read) {
            EXPECT_EQ(run.last_line(), outcome);
        }
    }
    ::setrlimit(RLIMIT_CORE, &old_limit);
}

}  // namespace
}  // namespace voximark_test
