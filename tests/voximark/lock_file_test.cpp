// VOXIMARK and the port's UUCP lock file, against the fake modem, in lock directories of the
// test's own.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "support/nobody.hpp"
#include "voximark/child_process.hpp"
#include "voximark/fake_modem.hpp"
#include "voximark/page_script.hpp"

namespace voximark_test {
namespace {

void write_file(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// What the other serial programs write: the PID right-aligned in ten characters and a
// newline, as in "      1234\n".
std::string pid_text(pid_t pid) {
    const std::string digits = std::to_string(pid);
    return std::string(10 - digits.size(), ' ') + digits + "\n";
}

TEST(VoximarkLockFile, TheTestsLockBytesAreThoseOfTheOtherPrograms) {
    EXPECT_EQ(pid_text(1234), "      1234\n");
    EXPECT_EQ(pid_text(2147483647), "2147483647\n");
}

// A process that has come and gone.
pid_t ended_process() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

enum class Directory { Writable, Missing, ReadOnly };

struct Case {
    const char* name;
    Directory directory;
    std::optional<std::string> lock_before;  // the lock file VOXIMARK finds
    int status;
    std::string report_holds;
    bool lock_stays;  // the lock file found is left as it was
};

TEST(VoximarkLockFile, EachLockStateEndsAsExpected) {
    const pid_t ended = ended_process();
    const std::string running = "process " + std::to_string(::getpid()) + " (";
    const Case cases[] = {
        {"no lock", Directory::Writable, std::nullopt, 0, "\nlock: @dir/@lock\n", false},
        {"held by a running process", Directory::Writable, pid_text(::getpid()), 13,
         "outcome: port in use (@line is in use by " + running, true},
        {"left by an ended process", Directory::Writable, pid_text(ended), 0,
         ".. removed @dir/@lock, left by process " + std::to_string(ended) +
             ", which has ended\nlock: @dir/@lock\n",
         false},
        {"naming no process", Directory::Writable, "\n", 13,
         "outcome: port in use (@line is locked: @dir/@lock names no process", true},
        {"directory missing", Directory::Missing, std::nullopt, 0,
         ".. warning: no lock file, cannot write in @dir: No such file or directory; going on "
         "with the line's own lock\n-> ATZ\n",
         false},
        {"directory read-only", Directory::ReadOnly, std::nullopt, 0,
         ".. warning: no lock file, cannot write in @dir: Permission denied; going on with the "
         "line's own lock\n-> ATZ\n",
         false},
    };
    int number = 0;
    // Why a row could not run here; the other rows still run.
    std::string skipped;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeModem modem({});
        const termios before = modem.line_settings();
        std::error_code removed;
        const std::string dir = test_lock_dir() + "/states-" + std::to_string(++number);
        const std::string lock = dir + "/" + modem.lock_file_name();
        if (c.directory != Directory::Missing) std::filesystem::create_directory(dir);
        if (c.lock_before) write_file(lock, *c.lock_before);
        RunAs run_as = RunAs::Self;
        if (c.directory == Directory::ReadOnly) {
            if (const std::string why = testing_support::why_nobody_cannot_run(VOXIMARK_BINARY);
                !why.empty()) {
                std::filesystem::remove_all(dir, removed);
                skipped += std::string(c.name) +
                           ": needs a user other than root to run the "
                           "binary, and " +
                           why + "\n";
                continue;
            }
            ::chmod(dir.c_str(), 0555);
            // Root writes in any directory, so the run is made as a user, who needs the line.
            ::chmod(modem.slave_path().c_str(), 0666);
            run_as = RunAs::Unprivileged;
        }

        std::map<std::string, std::string> settings = kPatient;
        settings["VOXIMARK_LOCK_DIR"] = dir;
        const ChildResult run =
            run_voximark({"0", modem.slave_path(), "5551234", "5556789"}, settings, run_as);
        SCOPED_TRACE("report:\n" + run.out + run.err);

        std::string holds = c.report_holds;
        for (const auto& [mark, value] : {std::pair<std::string, std::string>{"@dir", dir},
                                          {"@lock", modem.lock_file_name()},
                                          {"@line", modem.slave_path()}}) {
            for (auto at = holds.find(mark); at != std::string::npos; at = holds.find(mark)) {
                holds.replace(at, mark.size(), value);
            }
        }
        EXPECT_EQ(run.exit_status(), c.status);
        EXPECT_NE(run.out.find(holds), std::string::npos) << holds;
        // Refused before the device was opened: nothing sent, nothing changed.
        EXPECT_EQ(modem.finish(), c.status == 0 ? kWholePage : "");
        EXPECT_TRUE(same_line_settings(modem.line_settings(), before));
        if (c.lock_stays) {
            EXPECT_EQ(read_file(lock), *c.lock_before);
        } else {
            EXPECT_FALSE(std::filesystem::exists(lock));
        }
        if (c.directory != Directory::Missing) {
            // No temporary file is left behind either.
            const auto left = std::distance(std::filesystem::directory_iterator(dir), {});
            EXPECT_EQ(left, c.lock_stays ? 1 : 0);
        }
        std::filesystem::remove_all(dir, removed);
    }
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}

TEST(VoximarkLockFile, HeldWhileDiallingKeepsASecondRunOutAndGoesWithSigterm) {
    FakeModem modem({});
    const std::string lock = test_lock_dir() + "/" + modem.lock_file_name();
    Child first({"60", modem.slave_path(), "5551234", "5556789"}, kPatient);
    ASSERT_TRUE(first.read_until(".. waiting 60 s"));
    EXPECT_EQ(read_file(lock), pid_text(first.pid()));
    struct stat status {};
    ASSERT_EQ(::stat(lock.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);

    const ChildResult second =
        run_voximark({"0", modem.slave_path(), "5551234", "5556789"}, kPatient);
    EXPECT_EQ(second.exit_status(), 13);
    // The holder's command line is shown up to its first 100 bytes, and the binary's path,
    // which comes first, is as long as the clone's path makes it.
    std::string command =
        std::string(VOXIMARK_BINARY) + " 60 " + modem.slave_path() + " 5551234 5556789";
    if (command.size() > 100) command = command.substr(0, 100) + "...";
    EXPECT_EQ(second.last_line(), "outcome: port in use (" + modem.slave_path() +
                                      " is in use by process " + std::to_string(first.pid()) +
                                      " (" + command + "), which holds " + lock + ")");

    first.send_signal(SIGTERM);
    const ChildResult run = first.finish();
    EXPECT_EQ(run.signal_number(), SIGTERM);
    EXPECT_FALSE(std::filesystem::exists(lock));
    // The second run sent nothing: the first one's page is all the modem got.
    EXPECT_EQ(modem.finish(), "ATZ\rATE0V1Q0X4\rATDT5551234;\rATH0\r");
}

}  // namespace
}  // namespace voximark_test
