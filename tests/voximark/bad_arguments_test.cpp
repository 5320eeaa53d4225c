// Values VOXIMARK must refuse before it opens anything: Tonequil passes the user's own
// delay text and numbers through unchanged.
#include <gtest/gtest.h>

#include "voximark/child_process.hpp"
#include "voximark/fake_modem.hpp"

namespace voximark_test {
namespace {

// Runs VOXIMARK as a child process on argument lists and settings it must turn down, and checks
// both the refusal and that the line was left untouched. Each table row pairs the input with a
// fragment of the expected reason. The loop puts a fresh fake modem's path wherever kLine stands,
// notes the line settings, runs the child, and then compares exit status, output, received bytes
// and line settings.
constexpr const char* kLine = "@line";  // stands for the fake modem's device path

// A row needs only the first two members; settings default to none and are laid over the tests'
// own defaults by run_voximark.
struct Case {
    std::vector<std::string> args;
    std::string message;  // part of the reason given
    std::map<std::string, std::string> settings = {};
};

// Each message is looked for anywhere in the outcome line, so a row may quote just part of the
// reason. Limits are tried one step outside: 256 against a top of 255, and 33 digits against 32
// characters. The long run of nines must get the range message too, so overflow may not pass as
// some smaller number.
const Case kCases[] = {
    {{"abc", kLine, "5551234", "5556789"}, "the delay \"abc\" is not a whole number"},
    {{"-1", kLine, "5551234", "5556789"}, "the delay \"-1\" is not"},
    {{"+4", kLine, "5551234", "5556789"}, "the delay \"+4\" is not"},
    {{"256", kLine, "5551234", "5556789"}, "from 0 to 255"},
    {{"99999999999999999999", kLine, "5551234", "5556789"}, "from 0 to 255"},
    {{"4 ", kLine, "5551234", "5556789"}, "the delay \"4 \" is not"},
    {{"", kLine, "5551234", "5556789"}, "the delay is empty"},
    {{"4", "COM9", "5551234", "5556789"}, "unknown COM port \"COM9\""},
    {{"4", "LPT1", "5551234", "5556789"}, "unknown COM port \"LPT1\""},
    {{"4", "ttyS0", "5551234", "5556789"}, "unknown COM port \"ttyS0\""},
    {{"4", "", "5551234", "5556789"}, "the COM port is empty"},
    {{"4", kLine, "555;ATH", "5556789"}, "holds \";\""},
    {{"4", kLine, "5551234\rATH0", "5556789"}, "holds \"\\r\""},
    {{"4", kLine, "555ATDT", "5556789"}, "holds \"A\""},
    {{"4", kLine, "", "5556789"}, "the pager number is empty"},
    {{"4", kLine, "--", "5556789"}, "the pager number \"--\" has no digits"},
    {{"4", kLine, std::string(33, '5'), "5556789"}, "longer than 32 characters"},
    {{"4", kLine, "5551234", "12a"}, "the callback number \"12a\" holds \"a\""},
    {{"4", kLine, "5551234", "12#"}, "holds \"#\""},
    {{"4", kLine, "5551234", "555 6789"}, "holds \" \""},
    {{"4", kLine, "5551234", ""}, "the callback number is empty"},
    {{"4", kLine, "5551234"}, "expected 4 arguments"},
    {{"4", kLine, "5551234", "5556789", "extra"}, "got 5"},
    {{}, "got 0"},
    {{"--dry-run", "4", kLine, "5551234"}, "got 3"},
    {{"--probe"}, "--probe takes one argument, the COM port; got 0"},
    {{"--probe", kLine, "5551234"}, "got 2"},
    {{"--probe", "COM9"}, "unknown COM port \"COM9\""},
    {{"--help", kLine}, "--help takes no arguments"},
    {{"--version", "x"}, "--version takes no arguments"},
    {{"--dial", kLine}, "unknown option \"--dial\""},
    {{"--probe", kLine}, "VOXIMARK_REDIAL=\"11\"", {{"VOXIMARK_REDIAL", "11"}}},
    {{"4", kLine, "5551234", "5556789"},
     "VOXIMARK_SPEED=\"12345\" cannot be used",
     {{"VOXIMARK_SPEED", "12345"}}},
    {{"4", kLine, "5551234", "5556789"},
     "VOXIMARK_TIMEOUT_MS=\"0\"",
     {{"VOXIMARK_TIMEOUT_MS", "0"}}},
    {{"4", kLine, "5551234", "5556789"}, "VOXIMARK_RTSCTS=\"yes\"", {{"VOXIMARK_RTSCTS", "yes"}}},
    {{"4", kLine, "5551234", "5556789"}, "VOXIMARK_DRY_RUN=\"2\"", {{"VOXIMARK_DRY_RUN", "2"}}},
    {{"4", kLine, "5551234", "5556789"},
     "VOXIMARK_REDIAL_WAIT=\"soon\" cannot be used; give seconds from 0 to 3600",
     {{"VOXIMARK_REDIAL_WAIT", "soon"}}},
    {{"4", kLine, "5551234", "5556789"}, "VOXIMARK_SYSLOG=\"yes\"", {{"VOXIMARK_SYSLOG", "yes"}}},
    // A relative device would depend on the directory Tonequil was started in.
    {{"4", "COM1", "5551234", "5556789"},
     "VOXIMARK_COM1=\"ttyUSB0\" cannot be used; give the device's absolute path",
     {{"VOXIMARK_COM1", "ttyUSB0"}}},
    {{"--probe", "COM4"}, "VOXIMARK_COM4=\"./modem\"", {{"VOXIMARK_COM4", "./modem"}}},
};

TEST(VoximarkBadArguments, RefusedWithAReasonBeforeAnyDeviceIsOpened) {
    for (const Case& c : kCases) {
        FakeModem modem({});
        // kCases is const and the device path belongs to this round's modem, so the placeholder is
        // replaced in a copy. Only an argument equal to the whole of kLine changes.
        std::vector<std::string> args = c.args;
        for (auto& arg : args) {
            if (arg == kLine) arg = modem.slave_path();
        }
        SCOPED_TRACE(c.message);
        // Must be read before the child starts, as the baseline for the comparison at the end of
        // the loop.
        const termios before = modem.line_settings();
        const ChildResult run = run_voximark(args, c.settings);

        EXPECT_EQ(run.exit_status(), 2);
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(run.last_line().rfind("outcome: bad arguments (", 0), 0u) << run.out;
        EXPECT_NE(run.last_line().find(c.message), std::string::npos) << run.last_line();
        EXPECT_NE(run.err.find("VOXIMARK: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("usage: VOXIMARK"), std::string::npos) << run.err;
        // Only the outcome line: no device was named, nothing was sent or changed.
        EXPECT_EQ(run.out, run.last_line() + "\n");
        // finish() lets bytes still on their way arrive, stops the modem's thread and returns all
        // it received, so an empty result means nothing was written to the line.
        EXPECT_EQ(modem.finish(), "");
        EXPECT_TRUE(same_line_settings(modem.line_settings(), before));
    }
}

}  // namespace
}  // namespace voximark_test
