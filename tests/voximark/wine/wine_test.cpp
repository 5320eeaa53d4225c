// VOXIMARK.exe, the Windows build, under Wine against the fake modem: COM1 is mapped in Wine's
// registry to a link of the run's own (run-tests makes it), which each case points at its
// fake modem's pseudo-terminal before it starts the dialler.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "voximark/child_process.hpp"
#include "voximark/fake_modem.hpp"
#include "voximark/page_script.hpp"

namespace voximark_test {
namespace {

// 0xC000013A, STATUS_CONTROL_C_EXIT, as Wine hands the low byte on to its Unix parent.
constexpr int kEndedByCtrlC = 0x3A;

// Makes an unset variable look like an empty one, so SetUp needs a single check for both. The null
// test must come first, since a std::string may not be built from a null pointer.
std::string from_environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// Finds the program and the COM1 link anew for each test. The helpers rely on both names being
// set, which SetUp ensures by skipping the test otherwise. A test calls plug_in before it starts
// the dialler, because COM1 leads to whichever modem the link names at that moment.
class WineRun : public ::testing::Test {
  protected:
    void SetUp() override {
        exe_ = from_environment("VOXIMARK_EXE");
        link_ = from_environment("VOXIMARK_WINE_COM1_LINK");
        if (exe_.empty() || link_.empty()) {
            GTEST_SKIP() << "run by tests/voximark/wine/run-tests, which names VOXIMARK.exe "
                            "and the link COM1 leads to";
        }
    }

    // The link COM1 leads to, pointed at this modem's line; replaced in one step, so that a
    // dialler never finds it missing.
    void plug_in(const FakeModem& modem) const {
        const std::string next = link_ + ".next";
        // A run cut short may have left this name behind, and create_symlink fails on an existing
        // one. Removing a name that is not there is no error.
        std::filesystem::remove(next);
        std::filesystem::create_symlink(modem.slave_path(), next);
        // Both names lie in the same directory, so the rename stays within one file system and
        // replaces the old link atomically.
        std::filesystem::rename(next, link_);
    }

    // The child is /usr/bin/env (see the build), so the command names the program first.
    std::vector<std::string> under_wine(const std::vector<std::string>& args) const {
        std::vector<std::string> command{"wine", exe_};
        command.insert(command.end(), args.begin(), args.end());
        return command;
    }

    std::string exe_;
    std::string link_;
};

// Takes the base settings by value, so shared ones such as kPatient stay unchanged. Where both
// maps have a name, the value from more wins.
std::map<std::string, std::string> with(std::map<std::string, std::string> settings,
                                        const std::map<std::string, std::string>& more) {
    for (const auto& [name, value] : more) settings[name] = value;
    return settings;
}

TEST_F(WineRun, EachModemAnswerEndsAsOnPosixAndHangsUp) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::map<std::string, std::string> settings;
        ModemScript modem;
        std::string sent;
        int status;
        std::string last_line;
    };
    // The hyphen must not reach the modem: the dial command expected and answered below is
    // ATDT5551234;.
    const std::vector<std::string> page{"0", "COM1", "555-1234", "5556789"};
    // Each case gives the bytes the modem must receive, the exit status and the last line.
    // Whatever the outcome, a hang-up has to close the exchange. The silent modem answers nothing,
    // so it runs with kQuick, and the run gives up after ATZ and AT without dialling. In the last
    // case COM2 is set to COM1's device, so the page must arrive at the modem plugged in as COM1.
    const Case cases[] = {
        {"a page", page, kPatient, {}, kWholePage, 0, "outcome: paged"},
        {"a busy line",
         page,
         kPatient,
         {.answers = {{"ATDT5551234;", "BUSY"}}},
         kTry + kHangUp,
         6,
         "outcome: BUSY (while dialling the pager)"},
        {"a silent modem",
         page,
         kQuick,
         {.otherwise = ""},
         "ATZ\rAT\r" + kHangUp,
         4,
         "outcome: no answer from the modem (while resetting the modem)"},
        {"a modem that echoes", page, kPatient, {.echo = true}, kWholePage, 0, "outcome: paged"},
        {"a probe",
         {"--probe", "COM1"},
         kPatient,
         {.answers = {{"ATI", "56000\r\nOK"}, {"ATI3", "Hayes Smartmodem V1.0\r\nOK"}}},
         "AT\rATI\rATI3\r" + kHangUp,
         0,
         "outcome: the modem answers"},
        {"COM2 set to COM1's device",
         {"0", "COM2", "5551234", "5556789"},
         with(kPatient, {{"VOXIMARK_COM2", "\\\\.\\COM1"}}),
         {},
         kWholePage,
         0,
         "outcome: paged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a modem of its own with its own terminal path, so the link has to be
        // moved each time before the dialler starts.
        FakeModem modem(c.modem);
        plug_in(modem);
        const ChildResult run = run_voximark(under_wine(c.args), c.settings);
        SCOPED_TRACE("report:\n" + run.out + run.err);
        // The run is over by now, so what the modem received is complete when it is compared.
        EXPECT_EQ(modem.finish(), c.sent);
        EXPECT_EQ(run.exit_status(), c.status);
        EXPECT_EQ(run.last_line(), c.last_line);
    }
}

TEST_F(WineRun, APortThatCannotBeUsedIsNoDeviceAndNothingIsSent) {
    struct Case {
        const char* device;
        std::string outcome;  // how the last line begins
    };
    // Only the beginning of the outcome is given, as the rest is left to the system's own wording.
    const Case cases[] = {
        {"\\\\.\\COM9", "outcome: no device (cannot open \\\\.\\COM9: "},
        {"\\\\.\\NUL", "outcome: no device (\\\\.\\NUL is not a serial line; "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        FakeModem modem({});
        // A working modem waits on the usual COM1 while the setting names another device. That it
        // receives nothing shows that the dialler did not fall back to the default port.
        plug_in(modem);
        const ChildResult run = run_voximark(under_wine({"0", "COM1", "5551234", "5556789"}),
                                             with(kPatient, {{"VOXIMARK_COM1", c.device}}));
        EXPECT_EQ(modem.finish(), "");
        EXPECT_EQ(run.exit_status(), 3);
        EXPECT_EQ(run.last_line().rfind(c.outcome, 0), 0u) << run.last_line();
    }
}

TEST_F(WineRun, CtrlCMidDialHangsUpAndEndsAsCtrlCEnds) {
    // The pager dial takes long enough for the interrupt to come while it is under way.
    FakeModem modem({.answers = {{"ATDT5551234;", "OK", std::chrono::milliseconds(3000)}}});
    plug_in(modem);
    Child child(under_wine({"0", "COM1", "5551234", "5556789"}), kPatient);
    // The signal may go out only once the dial is reported; sent earlier, it could interrupt
    // another step and change both the bytes and the outcome line.
    ASSERT_TRUE(child.read_until("-> ATDT5551234;"));
    // Wine turns SIGINT into the console's Ctrl+C event.
    child.send_signal(SIGINT);
    const ChildResult run = child.finish();
    SCOPED_TRACE("report:\n" + run.out + run.err);
    // The hang-up must come straight after the interrupted dial, with no further dialling in
    // between.
    EXPECT_EQ(modem.finish(), kTry + kHangUp);
    EXPECT_EQ(run.last_line(), "outcome: interrupted (by Ctrl+C while dialling the pager)");
    // Unlike a POSIX run ended by a signal, this one ends with an ordinary exit status, the low
    // byte 0x3A, or 58.
    EXPECT_EQ(run.exit_status(), kEndedByCtrlC);
}

// Each line of the text, but those that begin with one of the prefixes.
std::vector<std::string> lines_without(const std::string& text,
                                       const std::vector<std::string>& prefixes) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // Lines are split at the newline alone, so a carriage return would stay in the line and count
    // as a difference. A last line without a newline is still kept.
    for (std::string line; std::getline(in, line);) {
        bool dropped = false;
        // A line is dropped as soon as one prefix matches, and only at its start: "line: 2400 bps"
        // goes, while "deadline: x" would stay.
        for (const std::string& prefix : prefixes) dropped = dropped || line.starts_with(prefix);
        if (!dropped) lines.push_back(line);
    }
    return lines;
}

TEST_F(WineRun, DryRunDiffersFromPosixOnlyInTheDeviceLineAndLock) {
    const std::vector<std::vector<std::string>> runs{
        {"--dry-run", "12", "COM1", "(555) 123-4567W89", "5556789*1"},
        {"--probe", "COM3"},
    };
    for (const auto& args : runs) {
        SCOPED_TRACE(args.front());
        // Both programs get the same settings. The dry run is set here as well as by an argument,
        // since the probe's arguments do not ask for it.
        const auto settings = with(kPatient, {{"VOXIMARK_DRY_RUN", "1"},
                                              {"VOXIMARK_SPEED", "2400"},
                                              {"VOXIMARK_RTSCTS", "1"},
                                              {"VOXIMARK_REDIAL", "2"}});
        std::vector<std::string> posix_command{VOXIMARK_POSIX_BINARY};
        posix_command.insert(posix_command.end(), args.begin(), args.end());
        const ChildResult posix = run_voximark(posix_command, settings);
        const ChildResult windows = run_voximark(under_wine(args), settings);
        EXPECT_EQ(windows.exit_status(), 0) << windows.err;
        EXPECT_EQ(windows.exit_status(), posix.exit_status());
        const std::vector<std::string> system_lines{"device: ", "line: ", "lock: "};
        // The three kinds of line that depend on the system are taken out of both reports; all
        // others must agree in text and order.
        EXPECT_EQ(lines_without(windows.out, system_lines), lines_without(posix.out, system_lines));
        // Only the start of the device path is checked, because the two runs use different ports.
        EXPECT_NE(windows.out.find("device: \\\\.\\COM"), std::string::npos) << windows.out;
        EXPECT_NE(windows.out.find("line: 2400 bps, 8N1, RTS/CTS on"), std::string::npos);
    }
}

TEST_F(WineRun, ThePagesLineGoesToTheLogFileTheSettingsName) {
    // The PID in the name keeps runs at the same time from sharing a directory.
    const std::filesystem::path directory = std::filesystem::temp_directory_path() /
                                            ("voximark-wine-log-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    const std::filesystem::path log = directory / "PAGES.LOG";
    // Wine's Z: drive is the Unix root.
    std::string windows_path = "Z:" + log.string();
    // With the drive in front and the slashes turned, /tmp/x/PAGES.LOG becomes Z:\tmp\x\PAGES.LOG,
    // which names the same file from inside Wine.
    for (char& c : windows_path) c = c == '/' ? '\\' : c;
    FakeModem modem({.answers = {{"ATDT5551234;", "BUSY"}}});
    plug_in(modem);
    const ChildResult run = run_voximark(under_wine({"0", "COM1", "5551234", "5556789"}),
                                         with(kPatient, {{"VOXIMARK_LOG_FILE", windows_path}}));
    modem.finish();
    // A failed EXPECT lets the test go on, so the directory is still removed below; an ASSERT
    // would leave it behind.
    EXPECT_EQ(run.exit_status(), 6) << run.out << run.err;
    // The log has to be read before its directory is deleted.
    const std::string logged = read_file(log.string());
    std::filesystem::remove_all(directory);
    // The text looked for starts at the space before "warning:", so whatever the line begins with
    // is left unchecked. The newline at its end shows that nothing follows the exit status.
    EXPECT_NE(logged.find(" warning: port COM1 (\\\\.\\COM1), pager 5551234, delay 0 s, outcome "
                          "BUSY (while dialling the pager), exit status 6\n"),
              std::string::npos)
        << logged;
}

}  // namespace
}  // namespace voximark_test
