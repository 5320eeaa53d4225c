// VOXIMARK --probe against the fake modem: what it sends, shows and ends with.

#include <gtest/gtest.h>

#include <filesystem>

#include "voximark/child_process.hpp"
#include "voximark/fake_modem.hpp"

namespace voximark_test {
namespace {

using Answers = std::vector<ModemScript::Answer>;

// One probe run. The bytes sent, the exit status and the last line must match exactly, while
// report_holds need only occur somewhere in standard output.
struct Case {
    const char* name;
    ModemScript modem;
    std::string sent;
    int status;
    std::string last_line;
    std::string report_holds;
    // Short only where the modem's silence is waited out.
    std::string timeout_ms = "10000";
};

TEST(VoximarkProbe, ShowsWhatTheModemAnswersAndEndsAsAPageWould) {
    // Each answer is an information line followed by the final OK. The report shows them as two
    // "<-" lines, and the next command goes out only after the OK.
    const Answers named{{"ATI", "56000\r\nOK"}, {"ATI3", "Hayes Smartmodem V1.0\r\nOK"}};
    // AT decides the outcome: silence or ERROR there skips both ATI commands and gives status 4 or
    // 8, yet ATH0 is still sent. ERROR to ATI3 is only noted, and the status stays 0. The silent
    // modem leaves ATH0 unanswered too, so its 300 ms are waited out twice.
    const Case cases[] = {
        {"a modem that answers",
         {.answers = named},
         "AT\rATI\rATI3\rATH0\r",
         0,
         "outcome: the modem answers",
         "-> AT\n<- OK\n-> ATI\n<- 56000\n<- OK\n-> ATI3\n<- Hayes Smartmodem V1.0\n<- OK\n"
         "-> ATH0\n<- OK\n"},
        {"a modem without ATI3",
         {.answers = Answers{{"ATI", "56000\r\nOK"}, {"ATI3", "ERROR"}}},
         "AT\rATI\rATI3\rATH0\r",
         0,
         "outcome: the modem answers",
         "-> ATI3\n<- ERROR\n.. no answer to ATI3 from this modem\n-> ATH0\n"},
        {"a silent modem",
         {.otherwise = ""},
         "AT\rATH0\r",
         4,
         "outcome: no answer from the modem (while asking for the modem's attention)",
         "-> AT\n<- nothing within 300 ms\n-> ATH0\n",
         "300"},
        {"a modem that refuses AT",
         {.answers = Answers{{"AT", "ERROR"}}},
         "AT\rATH0\r",
         8,
         "outcome: ERROR (while asking for the modem's attention)",
         "-> AT\n<- ERROR\n-> ATH0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeModem modem(c.modem);
        // Taken before the child opens the line, to compare with the settings it leaves behind.
        const termios before = modem.line_settings();
        // Only the command time-out is set, as the probe dials nothing.
        const ChildResult run =
            run_voximark({"--probe", modem.slave_path()}, {{"VOXIMARK_TIMEOUT_MS", c.timeout_ms}});
        SCOPED_TRACE("report:\n" + run.out + run.err);
        EXPECT_EQ(modem.finish(), c.sent);
        EXPECT_EQ(run.exit_status(), c.status);
        EXPECT_EQ(run.last_line(), c.last_line);
        EXPECT_NE(run.out.find(c.report_holds), std::string::npos) << c.report_holds;
        // Opened as a page opens it: locked, set up, and put back afterwards.
        EXPECT_NE(run.out.find("lock: " + test_lock_dir() + "/" + modem.lock_file_name() + "\n"),
                  std::string::npos);
        // The report has just shown that this lock was named, so its absence now means it was
        // removed and not that another path was used.
        EXPECT_FALSE(std::filesystem::exists(test_lock_dir() + "/" + modem.lock_file_name()));
        EXPECT_TRUE(same_line_settings(modem.line_settings(), before));
    }
}

// The fake modem is there to prove a negative: it must receive no bytes, its line settings must
// not change and no lock file may remain.
TEST(VoximarkProbe, ADryRunShowsTheProbeAndOpensNothing) {
    FakeModem modem({});
    const termios before = modem.line_settings();
    const std::string lock = test_lock_dir() + "/" + modem.lock_file_name();
    // The speed differs from the 9600 bps of a run without this setting, so the "line:" entry
    // below shows that the setting was read.
    const ChildResult run = run_voximark({"--probe", modem.slave_path()},
                                         {{"VOXIMARK_DRY_RUN", "1"}, {"VOXIMARK_SPEED", "2400"}});
    EXPECT_EQ(run.exit_status(), 0);
    EXPECT_EQ(run.err, "");
    // The whole report is compared, so a line added to it or reworded must be changed here too. No
    // time-out is set, so 3000 ms is what the program uses by itself. The commands show their
    // carriage return as the two characters \r, not as the byte.
    EXPECT_EQ(run.out,
              "dry run: nothing is opened or sent\n"
              "device: " +
                  modem.slave_path() +
                  "\n"
                  "line: 2400 bps, 8N1, RTS/CTS off, CLOCAL, HUPCL\n"
                  "lock: " +
                  lock +
                  "\n"
                  "step 1: send \"AT\\r\", expect OK in 3000 ms\n"
                  "step 2: send \"ATI\\r\", expect OK in 3000 ms\n"
                  "step 3: send \"ATI3\\r\", expect OK in 3000 ms\n"
                  "step 4: send \"ATH0\\r\", expect OK in 3000 ms; then drop DTR, close the line\n"
                  "outcome: dry run, nothing sent\n");
    EXPECT_EQ(modem.finish(), "");
    EXPECT_FALSE(std::filesystem::exists(lock));
    EXPECT_TRUE(same_line_settings(modem.line_settings(), before));
}

}  // namespace
}  // namespace voximark_test
