// Dialling again after BUSY or NO DIALTONE, against the fake modem.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "voximark/child_process.hpp"
#include "voximark/fake_modem.hpp"
#include "voximark/page_script.hpp"

namespace voximark_test {
namespace {

// What the modem gets from a try whose pager dial fails: ATZ, ATE0V1Q0X4, ATDT5551234; and ATH0,
// with no callback dial between the last two.
const std::string kFailedTry = kTry + kHangUp;

using Answers = std::vector<ModemScript::Answer>;

// A row lists replies to the pager dial only; the other commands get the script's OK. A single
// BUSY therefore serves every try, while BUSY followed by OK fails the first and lets the second
// through.
struct Case {
    const char* name;
    Answers dial_answers;  // the pager dial's replies, in turn
    std::map<std::string, std::string> settings;
    std::string sent;
    int status;
    std::string last_line;
    std::string report_holds = {};
};

TEST(VoximarkRedial, DialsAgainOnlyAfterBusyOrNoDialtoneAndOnlyAsOftenAsAsked) {
    // VOXIMARK_REDIAL counts the tries after the first, so 2 allows three in all, as in "try 3 of
    // 3". The wait of 0 s keeps these rows quick.
    const std::map<std::string, std::string> twice{{"VOXIMARK_REDIAL", "2"},
                                                   {"VOXIMARK_REDIAL_WAIT", "0"}};
    const Case cases[] = {
        {"BUSY, then OK",
         {{"ATDT5551234;", "BUSY"}, {"ATDT5551234;", "OK"}},
         {{"VOXIMARK_REDIAL", "2"}, {"VOXIMARK_REDIAL_WAIT", "1"}},
         kFailedTry + kWholePage,
         0,
         "outcome: paged (try 2 of 3)",
         ".. try 1 of 3\n-> ATZ\n"},
        {"NO DIALTONE, BUSY, then OK",
         {{"ATDT5551234;", "NO DIALTONE"}, {"ATDT5551234;", "BUSY"}, {"ATDT5551234;", "OK"}},
         twice,
         kFailedTry + kFailedTry + kWholePage,
         0,
         "outcome: paged (try 3 of 3)",
         "<- NO DIALTONE\n-> ATH0\n<- OK\n.. NO DIALTONE; dialling again in 0 s\n.. try 2 of 3\n"
         "-> ATZ\n"},
        {"BUSY every time",
         {{"ATDT5551234;", "BUSY"}},
         twice,
         kFailedTry + kFailedTry + kFailedTry,
         6,
         "outcome: BUSY (while dialling the pager, try 3 of 3)",
         "<- BUSY\n-> ATH0\n<- OK\n.. BUSY; dialling again in 0 s\n.. try 3 of 3\n"},
        {"NO CARRIER is not dialled again",
         {{"ATDT5551234;", "NO CARRIER"}},
         twice,
         kFailedTry,
         7,
         "outcome: NO CARRIER (while dialling the pager, try 1 of 3)"},
        {"off unless asked for",
         {{"ATDT5551234;", "BUSY"}},
         {},
         kFailedTry,
         6,
         "outcome: BUSY (while dialling the pager)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeModem modem({.answers = c.dial_answers});
        const ChildResult run =
            run_voximark({"0", modem.slave_path(), "5551234", "5556789"}, c.settings);
        SCOPED_TRACE("report:\n" + run.out + run.err);
        // The bytes show how many tries were made: two redials after a lasting BUSY give
        // kFailedTry three times, and NO CARRIER gives it once even though redials are allowed.
        EXPECT_EQ(modem.finish(), c.sent);
        EXPECT_EQ(run.exit_status(), c.status);
        EXPECT_EQ(run.last_line(), c.last_line);
        EXPECT_NE(run.out.find(c.report_holds), std::string::npos) << c.report_holds;
        // With no redial settings the report must not number its tries at all.
        if (c.settings.empty()) {
            EXPECT_EQ(run.out.find(".. try"), std::string::npos);
        }
    }
}

TEST(VoximarkRedial, SigtermDuringTheWaitStopsOnHook) {
    FakeModem modem({.answers = {{"ATDT5551234;", "BUSY"}}});
    const termios before = modem.line_settings();
    // The 60 s wait leaves ample time for the signal to land inside it.
    Child child({"0", modem.slave_path(), "5551234", "5556789"},
                {{"VOXIMARK_REDIAL", "1"}, {"VOXIMARK_REDIAL_WAIT", "60"}});
    // The signal may go only once this line is out. Sent sooner, it could interrupt the dialling
    // instead, and both the bytes sent and the outcome would differ.
    ASSERT_TRUE(child.read_until(".. BUSY; dialling again in 60 s\n"));
    child.send_signal(SIGTERM);
    const ChildResult run = child.finish();
    SCOPED_TRACE("report:\n" + run.out + run.err);

    // The try had hung up before the wait; nothing more is dialled.
    EXPECT_EQ(modem.finish(), kFailedTry);
    // The child must die of the signal itself rather than exit with a status of its own.
    EXPECT_EQ(run.signal_number(), SIGTERM);
    // One redial makes two tries, hence "try 1 of 2".
    EXPECT_EQ(run.last_line(),
              "outcome: interrupted (by SIGTERM while waiting to dial again, after try 1 of 2)");
    EXPECT_TRUE(same_line_settings(modem.line_settings(), before));
    // Being interrupted must not leave the lock behind, where it would outlive the process it
    // names.
    EXPECT_FALSE(std::filesystem::exists(test_lock_dir() + "/" + modem.lock_file_name()));
}

}  // namespace
}  // namespace voximark_test
