// The program's arguments: `--help` and `--version`, each as the only
// argument, answer on standard output before any terminal is opened;
// every other argument is ignored and the program runs as always.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "e2e/expected_screen.hpp"
#include "e2e/pty_session.hpp"
#include "e2e/run_directory.hpp"

namespace e2e {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

// Names alone, in a set, so that two listings compare equal whatever order the iterator returns
// them in. A change to a file's contents does not show here.
std::set<std::string> names_in(const ScratchDirectory& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory.path()))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(Arguments, HelpAndVersionAnswerWithoutDrawingOrTouchingAFile) {
    struct Case {
        const char* argument;
        std::vector<std::string> parts;
    };
    // A case with one part gives the whole answer, to the byte; a case with several gives its
    // opening first and then texts that must occur somewhere, in no set order.
    const Case cases[] = {
        {"--version", {"tonequil " TONEQUIL_VERSION " (01/04/94)\n"}},
        {"--help",
         {"Usage: tonequil\n", "TONEQUIL.CFG", "printf '\"5551234\",\"COM1\"\\r\\n' > TONEQUIL.CFG",
          "DIALDIR.DIR", "CR LF", "COMSPEC", "TONEQUIL_PRINTER", "TERM", "LANG", "VOXIMARK(1)",
          "man tonequil"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        ScratchDirectory directory;
        // Listed before the session is created, so that a file made by the run shows as a
        // difference in the second listing.
        const std::set<std::string> before = names_in(directory);
        LaunchOptions options;
        options.arguments = {c.argument};
        // The answer goes to a pipe, which keeps it apart from the terminal's bytes: those must
        // stay empty.
        options.output = Output::Pipe;
        PtySession session(directory, options);
        ASSERT_TRUE(session.wait_for_exit()) << session.dump();
        EXPECT_EQ(session.exit_code(), 0);
        const std::string answer = session.redirected_output();
        if (c.parts.size() == 1) {
            EXPECT_EQ(answer, c.parts[0]);
        } else {
            EXPECT_THAT(answer, StartsWith(c.parts[0]));
            for (const std::string& part : c.parts) EXPECT_THAT(answer, HasSubstr(part));
        }
        // Not a byte to the terminal, not a file made.
        EXPECT_EQ(session.terminal_bytes(), "");
        EXPECT_EQ(names_in(directory), before);
        EXPECT_TRUE(same_modes(session.modes_now(), session.modes_before()));
    }
}

TEST(Arguments, EveryOtherArgumentIsIgnored) {
    // The two lists of two arguments show that even `--help` and `--version` are ignored when they
    // are not alone; `--HELP` shows that case matters, and the last list holds one empty argument.
    const std::vector<std::vector<std::string>> argument_lists = {
        {"-h"}, {"--HELP"}, {"--help", "--version"}, {"--version", "x"}, {"DIALDIR.DIR"}, {""}};
    for (const std::vector<std::string>& arguments : argument_lists) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        ScratchDirectory directory;
        directory.write_file("TONEQUIL.CFG", kConfiguration);
        LaunchOptions options;
        options.arguments = arguments;
        PtySession session(directory, options);
        const std::vector<std::string> expected = ExpectedScreen::main_screen().rows();
        // The rows and the visible cursor must hold at the same moment before the quit command is
        // typed.
        ASSERT_TRUE(session.pump_until([&] {
            return session.screen_rows() == expected && session.cursor_visible();
        })) << screen_difference(session, expected);
        session.send("q\r");
        ASSERT_TRUE(session.wait_for_exit()) << session.dump();
        EXPECT_EQ(session.exit_code(), 0);
        // Only TONEQUIL.CFG was put in the directory, so this file comes from the program's
        // ordinary run.
        EXPECT_TRUE(directory.has_file("DIALDIR.DIR"));
    }
}

}  // namespace
}  // namespace e2e
