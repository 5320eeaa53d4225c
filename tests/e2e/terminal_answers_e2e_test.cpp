// The terminal's answers to the program's queries (the kitty keyboard
// protocol's, the cursor position after a page) are never waited for: a
// terminal that never answers gets the same screens as one that does, and
// an answer is taken whenever it comes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/expected_screen.hpp"
#include "e2e/one_entry_run.hpp"
#include "e2e/pty_session.hpp"
#include "e2e/run_directory.hpp"
#include "support/vterm_screen.hpp"

namespace e2e {
namespace {

class TerminalAnswers : public OneEntryRun {};

constexpr std::string_view kKeyboardProtocolQuery = "\x1b[?u\x1b[c";

// The whole first screen goes out with the first query, right after it:
// nothing of it waits for an answer, which this terminal never gives, and
// it draws the screen whatever the terminal made of the query.
TEST_F(TerminalAnswers, ATerminalThatNeverAnswersGetsTheWholeFirstScreenAfterTheQuery) {
    LaunchOptions options;
    options.answers = false;
    PtySession session(directory, options);
    const std::vector<std::string> shown = at_prompt.rows();
    ASSERT_TRUE(session.pump_until([&] {
        return session.screen_rows() == shown &&
               session.terminal_bytes().find(kKeyboardProtocolQuery) != std::string::npos;
    })) << screen_difference(session, shown);

    const std::string& bytes = session.terminal_bytes();
    testing_support::VtermScreen after_the_query(25, 80);
    after_the_query.feed(std::string_view(bytes).substr(bytes.find(kKeyboardProtocolQuery) +
                                                        kKeyboardProtocolQuery.size()));
    for (int row = 1; row <= 25; ++row) {
        std::string text = after_the_query.row_text(row);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        EXPECT_EQ(text, shown[static_cast<std::size_t>(row - 1)]) << "row " << row;
    }

    session.send("q\r");
    ASSERT_TRUE(session.wait_for_exit()) << session.dump();
    EXPECT_EQ(session.exit_code(), 0);
    EXPECT_EQ(bytes.find("\x1b[>1u"), std::string::npos);
    EXPECT_TRUE(same_modes(session.modes_now(), session.modes_before()));
}

// After a page the cursor goes where the dialler left it when the terminal
// says where that is (the answer comes after the program has taken the
// terminal back), and the program ends all the same when it never says.
TEST(TerminalAnswersAfterAPage, TheCursorIsWhereTheTerminalReportsItOrTheProgramsOwn) {
    for (const bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "answering terminal" : "silent terminal");
        ScratchDirectory directory;
        directory.write_file("TONEQUIL.CFG", "5550100\r\nCOM2\r\n");
        directory.write_file("DIALDIR.DIR", directory_record("Ann", "555-0134", "Default"));
        LaunchOptions options;
        options.answers = answers;
        options.environment = dry_run_dialler_environment();
        PtySession session(directory, options);
        ASSERT_TRUE(session.pump_until([&] {
            return session.row_text(22).starts_with(" │ Tonequil Command:");
        })) << session.dump();
        session.send("1\r");
        ASSERT_TRUE(session.wait_for_exit()) << session.dump();
        EXPECT_EQ(session.exit_code(), 0);
        int outcome_row = 0;
        ASSERT_TRUE(session.pump_until([&] {
            outcome_row = session.row_starting_with("outcome: dry run");
            return outcome_row != 0 && session.cursor_visible();
        })) << session.dump();
        EXPECT_TRUE(same_modes(session.modes_now(), session.modes_before()));
        if (answers) {
            EXPECT_EQ(session.cursor(), (CursorPosition{outcome_row + 1, 1})) << session.dump();
            // Every query was answered while the program still read them.
            EXPECT_EQ(session.terminal_bytes().find("^["), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace e2e
