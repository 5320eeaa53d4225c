// The dry run's script, and that it leaves the device alone.

#include <gtest/gtest.h>

#include "voximark/child_process.hpp"
#include "voximark/fake_modem.hpp"

namespace voximark_test {
namespace {

// Runs VOXIMARK in dry-run mode and compares the whole report with literal text, so a change to
// any word, number or line order fails. The first test asks for the same page through the
// environment variable and through the flag, with different spellings of port and number, and
// expects identical output. The second names a fake modem's device with several settings changed,
// and checks afterwards that no byte arrived and the line settings stayed as they were.
TEST(VoximarkDryRun, PrintsTheExactScriptForAComPort) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::map<std::string, std::string> settings;
    };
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
        // and the callback with its added "#" is eight tones, so 5800 ms. The one-command form
        // replaces the 10 s wait with five commas of 2 s each.
        EXPECT_EQ(
            run.out,
            "dry run: nothing is opened or sent\n"
            "device: /dev/ttyS1 (COM2)\n"
            "line: 9600 bps, 8N1, RTS/CTS off, CLOCAL, HUPCL\n"
            "lock: " +
                test_lock_dir() +
                "/LCK..ttyS1\n"
                "step 1: send \"ATZ\\r\", expect OK within 3000 ms; on silence send \"AT\\r\" "
                "once\n"
                "step 2: send \"ATE0V1Q0X4\\r\", expect OK within 3000 ms\n"
                "step 3: send \"ATDT5551234567;\\r\", expect OK within 6000 ms\n"
                "step 4: wait 10 s\n"
                "step 5: send \"ATDT5556789#;\\r\", expect OK within 5800 ms\n"
                "step 6: send \"ATH0\\r\", expect OK within 3000 ms; then drop DTR and close "
                "the line\n"
                "redial: off\n"
                "one-command form: \"ATDT5551234567,,,,,5556789#;\\r\"\n"
                "outcome: dry run, nothing sent\n");
    }
}

TEST(VoximarkDryRun, ShowsTheSettingsAndLeavesTheDeviceAlone) {
    FakeModem modem({});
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
    // The 900 ms setting replaces the calculated limit for both dial steps, even though W and @ in
    // the pager number would otherwise add 60 s. A 7 s delay is no multiple of the 2 s comma, so
    // four commas are expected, giving 8 s.
    EXPECT_EQ(
        run.out,
        "dry run: nothing is opened or sent\n"
        "device: " +
            modem.slave_path() +
            "\n"
            "line: 2400 bps, 8N1, RTS/CTS on, CLOCAL, HUPCL\n"
            "lock: /run/lock/" +
            modem.lock_file_name() +
            "\n"
            "step 1: send \"ATZ\\r\", expect OK within 250 ms; on silence send \"AT\\r\" once\n"
            "step 2: send \"ATE0V1Q0X4\\r\", expect OK within 250 ms\n"
            "step 3: send \"ATDT9,,W1@;\\r\", expect OK within 900 ms\n"
            "step 4: wait 7 s\n"
            "step 5: send \"ATDT*42#;\\r\", expect OK within 900 ms\n"
            "step 6: send \"ATH0\\r\", expect OK within 250 ms; then drop DTR and close the "
            "line\n"
            "redial: after BUSY or NO DIALTONE, steps 1 to 6 again up to 3 more times, 45 s "
            "after each hang-up\n"
            "one-command form: \"ATDT9,,W1@,,,,*42#;\\r\"\n"
            "outcome: dry run, nothing sent\n");
    // The modem's slave descriptor stays open until its destructor, so the line settings can still
    // be read after finish().
    EXPECT_EQ(modem.finish(), "");
    EXPECT_TRUE(same_line_settings(modem.line_settings(), before));
}

}  // namespace
}  // namespace voximark_test
