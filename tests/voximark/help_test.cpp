// --help and --version: on standard output, with status 0.

#include <gtest/gtest.h>

#include "voximark/child_process.hpp"

namespace voximark_test {
namespace {

// Runs the binary with the option alone and checks the report piece by piece rather than whole.
// Searching with rfind from position 0 can only match at the very start, so a line printed ahead
// of the usage fails the test.
TEST(VoximarkHelp, NamesEveryFormEverySettingAndEveryStatus) {
    const ChildResult run = run_voximark({"--help"});
    EXPECT_EQ(run.exit_status(), 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.rfind("usage: VOXIMARK [--dry-run] <delay seconds> <COM port>", 0), 0u);
    // The trailing space in "VOXIMARK_REDIAL " matters: without it, VOXIMARK_REDIAL_WAIT alone
    // would satisfy the search.
    const char* named[] = {
        "VOXIMARK --probe <COM port>",
        "--help | --version",
        "VOXIMARK_DRY_RUN",
        "VOXIMARK_SPEED",
        "VOXIMARK_RTSCTS",
        "VOXIMARK_TIMEOUT_MS",
        "VOXIMARK_DIAL_TIMEOUT_MS",
        "VOXIMARK_LOCK_DIR",
        "VOXIMARK_SYSLOG=0",
        "VOXIMARK_REDIAL ",
        "VOXIMARK_REDIAL_WAIT",
        "VOXIMARK_COM1 to VOXIMARK_COM4",
        "12 interrupted",
        "13 port in use",
        "VOXIMARK(1)",
    };
    for (const char* text : named) {
        EXPECT_NE(run.out.find(text), std::string::npos) << text;
    }
}

TEST(VoximarkHelp, VersionIsTheProjectsOwn) {
    const ChildResult run = run_voximark({"--version"});
    EXPECT_EQ(run.exit_status(), 0);
    EXPECT_EQ(run.err, "");
    // Compared whole, so the version must be the one line on standard output.
    EXPECT_EQ(run.out, std::string("VOXIMARK (Tonequil) ") + VOXIMARK_VERSION + "\n");
}

}  // namespace
}  // namespace voximark_test
