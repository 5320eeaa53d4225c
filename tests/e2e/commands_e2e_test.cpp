// Add, Delete and Help as a user at a terminal meets them: each question
// on the prompt line, the entries panel afterwards, and DIALDIR.DIR.
#include <gtest/gtest.h>

#include "e2e/expected_screen.hpp"
#include "e2e/pty_session.hpp"
#include "e2e/run_directory.hpp"
#include "support/help_screen_rows.hpp"

namespace e2e {
namespace {

// Each test starts with the configuration and two stored entries. `records` is what the file holds
// and `at_prompt` what the screen shows for it, so an entry changed in one must be changed in the
// other.
class Commands : public ::testing::Test {
  protected:
    void SetUp() override {
        directory.write_file("TONEQUIL.CFG", kConfiguration);
        directory.write_file("DIALDIR.DIR", records);
    }

    // Compares text only; colours and the cursor are checked separately by the tests. The
    // assertion returns from this helper alone, so a test goes on to its next step after a
    // mismatch is recorded.
    void wait_for(PtySession& session, const ExpectedScreen& screen) {
        const std::vector<std::string> rows = screen.rows();
        ASSERT_TRUE(session.pump_until([&] { return session.screen_rows() == rows; }))
            << screen_difference(session, rows);
    }

    ScratchDirectory directory;
    const std::string records = directory_record("Ann Baker", "555-0134", "Default") +
                                directory_record("Bob Carter", "555-0178", "Four");
    const ExpectedScreen at_prompt = ExpectedScreen::main_screen()
                                         .entry(1, "Ann Baker", "555-0134", "Default")
                                         .entry(2, "Bob Carter", "555-0178", "Four");
};

constexpr std::string_view kNamePrompt = "Enter Person's Name (Enter)=Abort: ";
constexpr std::string_view kPagerPrompt = "Enter Pager Number (Enter)=Abort: ";
constexpr std::string_view kDelayPrompt = "Delay Time 4-10 (Enter)=Default: ";

TEST_F(Commands, AddAsksThreeQuestionsThenListsAndStoresTheEntry) {
    struct Case {
        const char* what;
        std::string typed_name;
        std::string typed_pager;
        std::string typed_delay;
        std::string name;
        std::string pager;
        std::string delay;
    };
    // The delay is stored as a word where the table has one: `10` becomes `Ten` and an empty
    // answer becomes `Default`, while `11` is kept as typed. Quotes around a name let it hold a
    // comma and are not part of the stored name.
    const Case cases[] = {
        {"a delay from the table", "Carla Diaz", "555-0112", "10", "Carla Diaz", "555-0112", "Ten"},
        {"a quoted name with a comma, and the default delay", "\"Diaz, Carla\"", "555 0112", "",
         "Diaz, Carla", "555 0112", "Default"},
        {"a delay of its own, after a pager number whose tail outlives the blanking", "Dan",
         "*70 555-0190", "11", "Dan", "*70 555-0190", "11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The directory is shared by all cases of the test, and the case before has added a third
        // record to the file.
        directory.write_file("DIALDIR.DIR", records);
        PtySession session(directory);
        wait_for(session, at_prompt);

        session.send("a\r");
        wait_for(session, ExpectedScreen(at_prompt).prompt(kNamePrompt));
        session.send(c.typed_name);
        const ExpectedScreen name_typed =
            ExpectedScreen(at_prompt).prompt(std::string(kNamePrompt) + c.typed_name);
        wait_for(session, name_typed);
        // The prompt is 35 characters long and starts in column 4, so it fills columns 4 to 38 and
        // the typed name begins in column 39, in a colour of its own.
        EXPECT_EQ(session.cell(22, 4).foreground, 11);
        EXPECT_EQ(session.cell(22, 39).foreground, 3);

        session.send("\r");
        // Each answer's blanking covers a fixed stretch (63 cells after the
        // name, 45 after the pager number); a longer answer's tail stays.
        wait_for(
            session,
            ExpectedScreen(name_typed).put(22, 4, std::string(63, ' ')).put(22, 4, kPagerPrompt));
        session.send(c.typed_pager + "\r");
        // Built up in the order the program draws: prompt and answer, blanks, next prompt. For
        // `*70 555-0190` the 34 characters of the prompt and 12 of the answer reach column 49, but
        // 45 blanks from column 4 end at column 48, so the final `0` stays on the screen. The
        // eight-character numbers end in column 45 and vanish.
        wait_for(session, ExpectedScreen(at_prompt)
                              .prompt(std::string(kPagerPrompt) + c.typed_pager)
                              .put(22, 4, std::string(45, ' '))
                              .put(22, 4, kDelayPrompt));
        session.send(c.typed_delay + "\r");

        const ExpectedScreen added = ExpectedScreen(at_prompt).entry(3, c.name, c.pager, c.delay);
        wait_for(session, added);
        // Entries are listed from row 7 down, which puts the third on row 9.
        EXPECT_EQ(session.cell(9, 5).foreground, 15);
        EXPECT_EQ(session.cell(9, 8).foreground, 13);
        EXPECT_EQ(session.cell(9, 45).foreground, 13);
        // Read while the program is still running: the record is in the file once the entry is
        // listed, not only after quitting, and it follows the old records, which stay byte for
        // byte.
        EXPECT_EQ(directory.read_file("DIALDIR.DIR"),
                  records + directory_record(c.name, c.pager, c.delay));

        session.send("q\r");
        ASSERT_TRUE(session.wait_for_exit()) << session.dump();
        EXPECT_EQ(session.exit_code(), 0);
    }
}

TEST_F(Commands, DeleteAsksAndOnYesStartsAgainWithAnEmptyDirectory) {
    struct Case {
        const char* answer;
        bool deletes;
    };
    // Both answers are taken in either letter case.
    const Case cases[] = {{"Y", true}, {"y", true}, {"N", false}, {"n", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        directory.write_file("DIALDIR.DIR", records);
        PtySession session(directory);
        wait_for(session, at_prompt);

        session.send("d\r");
        // Enter alone, and a whole word, only bring the question back.
        wait_for(session, ExpectedScreen(at_prompt).prompt("Delete All Entries (Y/N): "));
        session.send("\r");
        wait_for(session, ExpectedScreen(at_prompt).prompt("Delete All Entries (Y/N): "));
        session.send("Yes\r");
        wait_for(session, ExpectedScreen(at_prompt).prompt("Delete All Entries (Y/N): "));
        EXPECT_EQ(session.cell(22, 4).foreground, 11);

        session.send(std::string(c.answer) + "\r");
        // After a yes the file must exist and be empty, so its contents and its presence are
        // checked one by one. After a no it must still hold the same bytes.
        if (c.deletes) {
            wait_for(session, ExpectedScreen::main_screen());
            EXPECT_EQ(directory.read_file("DIALDIR.DIR"), "");
            EXPECT_TRUE(directory.has_file("DIALDIR.DIR"));
        } else {
            wait_for(session, at_prompt);
            EXPECT_EQ(directory.read_file("DIALDIR.DIR"), records);
        }
        // `Tonequil Command:` fills columns 4 to 20 of row 22; after one space the cursor waits in
        // column 22.
        EXPECT_TRUE(session.pump_until([&] {
            return session.cursor() == CursorPosition{22, 22} && session.cursor_visible();
        })) << session.dump();

        // The program goes on as at any start: an added entry is number 1
        // (or 3) again.
        session.send("a\rEve\r555-0155\r\r");
        // The whole dialogue is sent at once: the command, the name, the pager number and an empty
        // delay, which gives `Default`.
        const int number = c.deletes ? 1 : 3;
        // A copy, because the entry is added to it while the fixture's own screen has to serve the
        // later cases unchanged.
        ExpectedScreen after = c.deletes ? ExpectedScreen::main_screen() : at_prompt;
        wait_for(session, after.entry(number, "Eve", "555-0155", "Default"));
        session.send("q\r");
        ASSERT_TRUE(session.wait_for_exit()) << session.dump();
        EXPECT_EQ(session.exit_code(), 0);
    }
}

TEST_F(Commands, HelpCoversTheEntriesUntilEnterThenListsThemAgain) {
    PtySession session(directory);
    wait_for(session, at_prompt);
    session.send("h\r");

    // Starts from the prompt screen because the help text is laid over the entries, and whatever
    // it does not cover must still be there.
    ExpectedScreen help = ExpectedScreen(at_prompt).prompt(" Press (Enter) to continue");
    int row = 7;
    // Each row is blanked for 54 cells before its text is put there; without that, a help line
    // shorter than the entry beneath it would leave the entry's end in the expected screen.
    for (std::string_view text : testing_support::kHelpRows) {
        help.put(row, 4, std::string(54, ' '));
        help.put(row++, 4, text);
    }
    wait_for(session, help);
    // While help waits for Enter the cursor stands below the prompt line, at the start of row 23.
    EXPECT_TRUE(session.pump_until([&] {
        return session.cursor() == CursorPosition{23, 1} && session.cursor_visible();
    })) << session.dump();
    EXPECT_EQ(session.cell(7, 23).foreground, 13);
    EXPECT_EQ(session.cell(8, 23).foreground, 8);
    EXPECT_EQ(session.cell(9, 5).foreground, 13);
    EXPECT_EQ(session.cell(20, 5).foreground, 13);
    EXPECT_EQ(session.cell(22, 5).foreground, 11);

    session.send("\r");
    // An exact match with the earlier screen shows that no help text is left behind, and the
    // colours below that the entries are drawn in their own again.
    wait_for(session, at_prompt);
    EXPECT_EQ(session.cell(7, 5).foreground, 15);
    EXPECT_EQ(session.cell(8, 8).foreground, 13);
    EXPECT_EQ(directory.read_file("DIALDIR.DIR"), records);
}

}  // namespace
}  // namespace e2e
