// The dry run's script, and that it leaves the device alone.

#include <gtest/gtest.h>

#include <sstream>

#include "voximark/child_process.hpp"
#include "voximark/fake_modem.hpp"

namespace voximark_test {
namespace {

// Runs the built dialler as a child process in dry-run mode and checks the report it prints. The
// first two tests compare the whole text, once for a COM port with default limits and once for a
// fake modem's line with changed settings. The last one checks only the line width and that the
// dial commands stay in one piece. The fake modem is there for what must not reach it: it has to
// end with no bytes received and its line settings as they were.
TEST(VoximarkDryRun, PrintsTheExactScriptForAComPort) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::map<std::string, std::string> settings;
    };
    // Both rows must give the same report, so they differ only in what should not matter: how the
    // mode is switched on, "com2:" against "COM2", and the brackets, dash or spaces in the number,
    // which the dial string drops.
    const Case cases[] = {
        {"by the environment",
         {"10", "com2:", "(555) 123-4567", "5556789"},
         {{"VOXIMARK_DRY_RUN", "1"}}},
        {"by the flag", {"--dry-run", "10", "COM2", "555 123 4567", "5556789"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChildResult run = run_voximark(c.args, c.settings);
        EXPECT_EQ(run.exit_status(), 0);
        EXPECT_EQ(run.err, "");
        // The dial limits follow from the tones: ten digits give 2000 + 10 * 100 + 3000 = 6000 ms,
        // seven digits and the "#" give 5800 ms. In the one-command form the 10 s wait becomes
        // five commas of 2 s.
        EXPECT_EQ(run.out,
                  "dry run: nothing is opened or sent\n"
                  "device: /dev/ttyS1 (COM2)\n"
                  "line: 9600 bps, 8N1, RTS/CTS off, CLOCAL, HUPCL\n"
                  "lock: " +
                      test_lock_dir() +
                      "/LCK..ttyS1\n"
                      "step 1: send \"ATZ\\r\", expect OK in 3000 ms; on silence send \"AT\\r\" "
                      "once\n"
                      "step 2: send \"ATE0V1Q0X4\\r\", expect OK in 3000 ms\n"
                      "step 3: send \"ATDT5551234567;\\r\", expect OK in 6000 ms\n"
                      "step 4: wait 10 s\n"
                      "step 5: send \"ATDT5556789#;\\r\", expect OK in 5800 ms\n"
                      "step 6: send \"ATH0\\r\", expect OK in 3000 ms; then drop DTR, close the "
                      "line\n"
                      "redial: off\n"
                      "one-command form: \"ATDT5551234567,,,,,5556789#;\\r\"\n"
                      "outcome: dry run, nothing sent\n");
    }
}

TEST(VoximarkDryRun, ShowsTheSettingsAndLeavesTheDeviceAlone) {
    FakeModem modem({});
    // Taken before the child starts, through the slave descriptor the fake keeps open, so the same
    // line can be read again after the run.
    const termios before = modem.line_settings();
    const ChildResult run = run_voximark({"--dry-run", "7", modem.slave_path(), "9,,W1@", "*42"},
                                         {{"VOXIMARK_SPEED", "2400"},
                                          {"VOXIMARK_RTSCTS", "1"},
                                          {"VOXIMARK_TIMEOUT_MS", "250"},
                                          {"VOXIMARK_DIAL_TIMEOUT_MS", "900"},
                                          {"VOXIMARK_LOCK_DIR", "/run/lock"},
                                          {"VOXIMARK_REDIAL", "3"},
                                          {"VOXIMARK_REDIAL_WAIT", "45"}});
    EXPECT_EQ(run.exit_status(), 0);
    // The 900 ms setting replaces the computed limit of both dial commands, while 250 ms covers
    // the others. A port given as a path gets no COM name after it. The 7 s wait is rounded up to
    // four commas, 8 s, so the pause is never shorter than asked.
    EXPECT_EQ(run.out,
              "dry run: nothing is opened or sent\n"
              "device: " +
                  modem.slave_path() +
                  "\n"
                  "line: 2400 bps, 8N1, RTS/CTS on, CLOCAL, HUPCL\n"
                  "lock: /run/lock/" +
                  modem.lock_file_name() +
                  "\n"
                  "step 1: send \"ATZ\\r\", expect OK in 250 ms; on silence send \"AT\\r\" once\n"
                  "step 2: send \"ATE0V1Q0X4\\r\", expect OK in 250 ms\n"
                  "step 3: send \"ATDT9,,W1@;\\r\", expect OK in 900 ms\n"
                  "step 4: wait 7 s\n"
                  "step 5: send \"ATDT*42#;\\r\", expect OK in 900 ms\n"
                  "step 6: send \"ATH0\\r\", expect OK in 250 ms; then drop DTR, close the line\n"
                  "redial: after BUSY or NO DIALTONE, up to 3 more tries, 45 s after hang-up\n"
                  "one-command form: \"ATDT9,,W1@,,,,*42#;\\r\"\n"
                  "outcome: dry run, nothing sent\n");
    // finish() first drains what is still in the pseudo-terminal, so an empty result means nothing
    // was sent, not that it had yet to arrive.
    EXPECT_EQ(modem.finish(), "");
    EXPECT_TRUE(same_line_settings(modem.line_settings(), before));
}

// Each line fits an 80-column console, which would otherwise wrap it at the last column and
// leave the caller's view in pieces. With the longest numbers and settings, lines that hold
// those values break onto indented continuation lines; the dial commands still come whole.
TEST(VoximarkDryRun, NoLineIsWiderThanTheConsole) {
    const std::string digits = "12345678901234567890123456789012";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::map<std::string, std::string> settings;
    };
    // The second row also has 32 characters to dial, 31 commas and a 9. Its lock directory offers
    // spaces to break at, then a run of 90 characters that no single line can hold.
    const Case cases[] = {
        {"32-digit numbers", {"--dry-run", "10", "COM1", digits, digits}, {}},
        {"32 pauses, the longest wait and settings",
         {"--dry-run", "255", "COM4", std::string(31, ',') + "9", digits},
         {{"VOXIMARK_TIMEOUT_MS", "3600000"},
          {"VOXIMARK_DIAL_TIMEOUT_MS", "3600000"},
          {"VOXIMARK_REDIAL", "10"},
          {"VOXIMARK_REDIAL_WAIT", "3600"},
          {"VOXIMARK_LOCK_DIR", "/var/spool/a lock directory with a long name, spaces and all/" +
                                    std::string(90, 'x')}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChildResult run = run_voximark(c.args, c.settings);
        SCOPED_TRACE("report:\n" + run.out);
        EXPECT_EQ(run.exit_status(), 0);
        std::istringstream lines(run.out);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_LE(line.size(), 79u) << line;
        }
        // Searched in the raw report, where a line break inside the command would make it fail.
        // The ";" or "#;" straight after the number keeps the one-command form from matching.
        EXPECT_NE(run.out.find("ATDT" + c.args[3] + ";\\r\""), std::string::npos);
        EXPECT_NE(run.out.find("\"ATDT" + digits + "#;\\r\""), std::string::npos);
    }
}

}  // namespace
}  // namespace voximark_test
