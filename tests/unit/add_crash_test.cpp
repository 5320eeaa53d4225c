// An add killed outright (SIGKILL, no chance to clean up) after any one of
// its system calls: DIALDIR.DIR is left as it was or with the whole new
// record, never with part of it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "directory/directory.hpp"
#include "files/text_files.hpp"
#include "support/faulty_system_calls.hpp"
#include "unit/file_fixture.hpp"

namespace {

using files::kDirectoryFileName;
using testing_support::Call;
using testing_support::FaultySystemCalls;

class AddCrash : public testing_support::InTemporaryDirectory {
  protected:
    // The calls a whole add makes.
    static int calls_of_an_add(const files::DirectoryEntry& entry) {
        int total = 0;
        FaultySystemCalls counting;
        counting.after_call = [&](Call) { ++total; };
        const posix_files::SystemCallsReplaced replaced(counting);
        files::FileTable files;
        files::append_entry(files, entry);
        return total;
    }

    // Runs the add in a child that kills itself after its `last`-th call;
    // true when it died that way.
    static bool add_killed_after(const files::DirectoryEntry& entry, int last) {
        const pid_t child = ::fork();
        if (child == 0) {
            int made = 0;
            FaultySystemCalls killing;
            killing.after_call = [&](Call) {
                if (++made == last) ::raise(SIGKILL);
            };
            // An error ends the child here, never in the test framework.
            try {
                const posix_files::SystemCallsReplaced replaced(killing);
                files::FileTable files;
                files::append_entry(files, entry);
            } catch (...) {
                ::_exit(2);
            }
            ::_exit(0);
        }
        int status = 0;
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) &&
               WTERMSIG(status) == SIGKILL;
    }
};

TEST_F(AddCrash, AKillAfterAnyCallLeavesNoPartialRecord) {
    struct Case {
        const char* what;
        std::string before;
        files::DirectoryEntry entry;
        std::string written;  // what a whole add appends
    };
    const std::string long_name(480, 'n');
    const std::string longest(255, 'L');
    const Case cases[] = {
        {"empty file", "", {"Ann", "555", "Four"}, "\"Ann\" \"555\" \"Four\"\r\n"},
        {"after a record",
         "\"A\" \"1\" \"Ten\"\r\n",
         {"Bo", "556", "Default"},
         "\"Bo\" \"556\" \"Default\"\r\n"},
        {"over a final 0x1A",
         "\"A\" \"1\" \"Ten\"\r\n\x1A",
         {"Bo", "556", "Default"},
         "\"Bo\" \"556\" \"Default\"\r\n"},
        {"after a last line without its line end",
         "A,1,Four",
         {"Cy", "557", "Nine"},
         "\r\n\"Cy\" \"557\" \"Nine\"\r\n"},
        {"a record filling most of the transfer buffer",
         "",
         {long_name, "558", "Ten"},
         "\"" + long_name + "\" \"558\" \"Ten\"\r\n"},
        {"the longest record the line editor allows, after a line without its end",
         "x",
         {longest, longest, longest},
         "\r\n\"" + longest + "\" \"" + longest + "\" \"" + longest + "\"\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(kDirectoryFileName, c.before);
        const int calls = calls_of_an_add(c.entry);
        ASSERT_EQ(file_bytes(kDirectoryFileName),
                  c.before.substr(0, c.before.find('\x1A')) + c.written);
        for (int last = 1; last <= calls; ++last) {
            SCOPED_TRACE("killed after call " + std::to_string(last) + " of " +
                         std::to_string(calls));
            write_file(kDirectoryFileName, c.before);
            ASSERT_TRUE(add_killed_after(c.entry, last));
            const std::string after = file_bytes(kDirectoryFileName);
            const std::string whole = c.before.substr(0, c.before.find('\x1A')) + c.written;
            EXPECT_TRUE(after == c.before || after == whole) << after;
        }
    }
}

}  // namespace
