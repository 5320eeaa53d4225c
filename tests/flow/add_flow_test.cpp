// Add: the questions on the prompt line, the record appended to
// DIALDIR.DIR, the entry count and the new row.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/faulty_system_calls.hpp"
#include "support/program_run.hpp"
#include "support/unprivileged_child.hpp"

namespace {

using testing_support::ProgramRun;
using testing_support::prompt_row;
using testing_support::record;
using testing_support::WorkingDirectory;

// Fixture for the Add tests. The member is built before SetUp runs, so the configuration is
// written once the run and its directory are there; a test that builds a ProgramRun of its own has
// to write the file again, in the same order. Keys are queued on the terminal first, run() then
// plays them, and the screen, the notes and the files are compared afterwards.
class AddFlow : public ::testing::Test {
  protected:
    void SetUp() override {
        WorkingDirectory::write_file("TONEQUIL.CFG", std::string(testing_support::kConfiguration));
    }
    ProgramRun program;
};

TEST_F(AddFlow, AppendsTheRecordAndShowsTheNewRow) {
    WorkingDirectory::write_file("DIALDIR.DIR", record("Ann", "555-0134", "Default"));
    // The capital A shows that the command is taken in either case, as the other tests type a
    // small one. The closing q is needed for the program to end by itself, with exit code 0.
    program.terminal.add_keys("A\rBob Carter\r555-0178\r4\rq\r");
    EXPECT_EQ(program.run(), 0);
    EXPECT_EQ(WorkingDirectory::read_file("DIALDIR.DIR"),
              record("Ann", "555-0134", "Default") + record("Bob Carter", "555-0178", "Four"));
    // Entry n is on row 6 + n, so the second entry is on row 8.
    EXPECT_THAT(program.row(8),
                testing::StartsWith(
                    " \u2502  2  Bob Carter         555-0178          Four           \u2502"));
    // The number is in colour 15 and the three fields are in 13, so the row Add draws must match
    // the colours of a listed one.
    EXPECT_EQ(program.colour_at(8, 5), 15);
    for (int column : {8, 27, 45}) EXPECT_EQ(program.colour_at(8, column), 13);
}

// A delay from 4 to 10 is stored as a word, with 6 and an empty answer both becoming Default.
// Anything else is stored as typed: 3 and 11 are out of range but not refused, and 04 is not read
// as 4. Blanks around the number do not count, so "  7  " becomes Seven.
TEST_F(AddFlow, TheDelayTypedBecomesTheStoredDelayText) {
    struct Case {
        const char* typed;
        const char* stored;
    };
    const Case cases[] = {
        {"4", "Four"}, {"5", "Five"}, {"6", "Default"},   {"7", "Seven"}, {"8", "Eight"},
        {"9", "Nine"}, {"10", "Ten"}, {"", "Default"},    {"04", "04"},   {"four", "four"},
        {"3", "3"},    {"11", "11"},  {"  7  ", "Seven"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A run of its own starts without a DIALDIR.DIR, so the file must equal the one record
        // added here and the entry must be number 1, on row 7. With a shared run the records of
        // earlier cases would add up.
        ProgramRun run;
        WorkingDirectory::write_file("TONEQUIL.CFG", std::string(testing_support::kConfiguration));
        run.terminal.add_keys(std::string("a\rAnn\r555\r") + c.typed + "\rq\r");
        run.run();
        EXPECT_EQ(WorkingDirectory::read_file("DIALDIR.DIR"), record("Ann", "555", c.stored));
        EXPECT_THAT(run.row(7), testing::HasSubstr(c.stored));
    }
}

TEST_F(AddFlow, EnterAloneAtTheNameOrPagerQuestionAbandons) {
    for (const char* typed : {"a\r\r", "a\rAnn\r\r"}) {
        SCOPED_TRACE(typed);
        ProgramRun run;
        WorkingDirectory::write_file("TONEQUIL.CFG", std::string(testing_support::kConfiguration));
        // The second Add proves that the first one went back to the command prompt. Were a
        // question still open, the "a" that follows would be taken as its answer and the stored
        // record would not be Zoe's.
        run.terminal.add_keys(std::string(typed) + "a\rZoe\r1\r\rq\r");
        run.run();
        // Nothing was appended or counted: the next entry is still number 1.
        EXPECT_EQ(WorkingDirectory::read_file("DIALDIR.DIR"), record("Zoe", "1", "Default"));
        EXPECT_THAT(run.row(7), testing::StartsWith(" \u2502  1  Zoe"));
    }
}

TEST_F(AddFlow, EachQuestionBlanksItsOwnWidthOfThePromptLine) {
    // The answers are long enough to reach past the blanks of the next question, so that what is
    // left of them shows how wide the blanking is.
    const std::string name(40, 'n');
    const std::string pager(20, 'p');
    program.terminal.add_keys("a\r" + name + "\r" + pager + "\r\rq\r");
    program.run();
    // The argument is the count of keys already read. After 2 keys ("a" and Enter) the name
    // question is up; 40 bytes and an Enter later, at 43, the pager question; 20 bytes and an
    // Enter later, at 64, the delay question.
    const auto prompt_line_before_key = [&](std::size_t n) {
        return program.terminal.before_key_number(n).screen.row_text(22);
    };
    EXPECT_EQ(prompt_line_before_key(2), prompt_row("Enter Person's Name (Enter)=Abort:"));
    // 63 blanks cover the name question and the first 28 bytes typed.
    EXPECT_EQ(
        prompt_line_before_key(2 + name.size() + 1),
        " \u2502 Enter Pager Number (Enter)=Abort: " + std::string(29, ' ') + std::string(12, 'n'));
    // 45 blanks cover the pager question and its first 11 bytes.
    EXPECT_EQ(prompt_line_before_key(2 + name.size() + 1 + pager.size() + 1),
              " \u2502 Delay Time 4-10 (Enter)=Default: " + std::string(12, ' ') +
                  std::string(9, 'p') + std::string(9, ' ') + std::string(12, 'n'));
    // The blanking touches the screen alone: both answers are stored at full length.
    EXPECT_EQ(WorkingDirectory::read_file("DIALDIR.DIR"), record(name, pager, "Default"));
}

TEST_F(AddFlow, AFullDirectoryIsRefusedWithoutAQuestion) {
    std::string thirteen;
    // Thirteen entries fill rows 7 to 19, the whole panel.
    for (int i = 1; i <= 13; ++i) thirteen += record("P" + std::to_string(i), "1", "Default");
    WorkingDirectory::write_file("DIALDIR.DIR", thirteen);
    program.terminal.add_keys("a\rq\r");
    program.run();
    // After "a" and Enter the command prompt is back with no question asked, so the q that follows
    // is read as a command and not as a name.
    EXPECT_EQ(program.terminal.before_key_number(2).screen.row_text(22),
              prompt_row("Tonequil Command:"));
    EXPECT_EQ(WorkingDirectory::read_file("DIALDIR.DIR"), thirteen);
    EXPECT_THAT(program.row(19), testing::StartsWith(" \u2502  13 P13 "));
}

TEST_F(AddFlow, AFractionalCountIsNeverFullAndTheNewRowIsNotDrawn) {
    // Seven items: the count is 2.333..., two rows are listed.
    const std::string seven = record("A", "1", "Four") + record("B", "2", "Five") + "\"odd\"\r\n";
    WorkingDirectory::write_file("DIALDIR.DIR", seven);
    // The record is appended although the odd item is in front of it, and the program goes on to
    // take the q.
    program.terminal.add_keys("a\rC\r3\r\rq\r");
    program.run();
    EXPECT_EQ(WorkingDirectory::read_file("DIALDIR.DIR"), seven + record("C", "3", "Default"));
    EXPECT_THAT(program.row(8), testing::StartsWith(" \u2502  2  B"));
    // Rows 9 and 10 are where a third or fourth entry would be drawn; both must still be blank.
    EXPECT_EQ(program.row(9).substr(0, 10), " \u2502      ");
    EXPECT_EQ(program.row(10).substr(0, 10), " \u2502      ");
}

// The entries panel's row as a listing leaves it: the frame's borders, and
// between them the number from column 4 and the fields at 8, 27 and 45.
std::string listed_row(int number, std::string_view name, std::string_view pager,
                       std::string_view delay) {
    std::string inside(57, ' ');  // columns 3 to 59
    // The text overwrites the blanks in place, column c being index c - 3, so the width stays 57
    // as long as the text ends by column 59. A delay at 45 has room for 15 bytes; a longer one
    // would make the string grow and push the right border out.
    const auto put = [&](int column, std::string_view text) {
        inside.replace(static_cast<std::size_t>(column - 3), text.size(), text);
    };
    // The digits start at column 5, with column 4 left blank; a number such as 13 takes columns 5
    // and 6.
    put(5, std::to_string(number));
    put(8, name);
    put(27, pager);
    put(45, delay);
    return " \u2502" + inside + "\u2502";
}

// Same width as a listed row, borders included, so a comparison with it also finds leftovers right
// up to the divider.
const std::string kBlankEntryRow = " \u2502" + std::string(57, ' ') + "\u2502";

// The file changes under the program while the delay is typed: the Add
// counts it again under its lock, and as that count is not the one listed,
// the entry rows are blanked and listed again from the file; a later Add
// goes on from there.
TEST_F(AddFlow, AFileChangedSinceItWasListedIsListedAgain) {
    // The pointers do not own their text: what they point to has to outlive the entries.
    struct Entry {
        const char* name;
        const char* pager;
        const char* delay;
    };
    std::string thirteen;
    std::vector<Entry> thirteen_listed;
    // Static and of fixed size, because thirteen_listed keeps c_str() pointers into these strings.
    // A container that moved its strings could leave those pointers dangling.
    static const std::array<std::string, 13> kNames = {"E1", "E2", "E3",  "E4",  "E5",  "E6", "E7",
                                                       "E8", "E9", "E10", "E11", "E12", "E13"};
    for (const std::string& name : kNames) {
        thirteen += record(name, "555", "Default");
        thirteen_listed.push_back({name.c_str(), "555", "Default"});
    }
    struct Case {
        const char* what;
        std::optional<std::string> meanwhile;  // nothing: the file is removed
        std::string then;                      // keys after the first Add
        std::vector<Entry> listed;
    };
    // The program has listed 3 entries; the file then holds 0, 1, 4 or 13, so the count differs in
    // each case. In the first three the new record goes after what the file now holds: with 4
    // there, Dee Smith becomes entry 5. With 13 there, Dee Smith is not added, and the further "a"
    // is refused too, so the q still quits.
    const Case cases[] = {
        {"removed",
         std::nullopt,
         "a\rFay\r5550006\r\r",
         {{"Dee Smith", "5550004", "Five"}, {"Fay", "5550006", "Default"}}},
        {"shortened",
         record("Ann", "5550001", "Four"),
         "",
         {{"Ann", "5550001", "Four"}, {"Dee Smith", "5550004", "Five"}}},
        {"added to by another copy",
         record("Ann", "5550001", "Four") + record("Bob", "5550002", "Six") +
             record("Cy", "5550003", "Ten") + record("Eve", "5550005", "Default"),
         "",
         {{"Ann", "5550001", "Four"},
          {"Bob", "5550002", "Six"},
          {"Cy", "5550003", "Ten"},
          {"Eve", "5550005", "Default"},
          {"Dee Smith", "5550004", "Five"}}},
        {"filled by another copy", thirteen, "a\r", thirteen_listed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun run;
        WorkingDirectory::write_file("TONEQUIL.CFG", std::string(testing_support::kConfiguration));
        // Long delay texts, so that a row blanked short of the divider would
        // show what is left of them.
        WorkingDirectory::write_file("DIALDIR.DIR",
                                     record("Ann", "5550001", "Four") +
                                         record("Bob", "5550002", "fifteen bytes..") +
                                         record("Cy", "5550003", "fifteen bytes.."));
        const std::string keys = "a\rDee Smith\r5550004\r5\r";
        // Called with the count of keys read so far. At keys.size() - 1 the delay 5 has been typed
        // and its Enter is still to come, so the file changes after the program listed it and
        // before the program appends.
        run.terminal.before_key = [&](std::size_t keys_read) {
            if (keys_read != keys.size() - 1) return;
            if (c.meanwhile) {
                WorkingDirectory::write_file("DIALDIR.DIR", *c.meanwhile);
            } else {
                std::filesystem::remove("DIALDIR.DIR");
            }
        };
        run.terminal.add_keys(keys + c.then + "q\r");
        // A file changed by others is no error: the program ends normally and writes nothing to
        // the notes.
        EXPECT_EQ(run.run(), 0);
        EXPECT_EQ(run.notes.str(), "");
        // All 13 rows are compared, not just the filled ones. In the shortened case 2 entries
        // remain, so row 9, where Cy was, has to be blank again.
        for (int row = 7; row <= 19; ++row) {
            SCOPED_TRACE("row " + std::to_string(row));
            const std::size_t index = static_cast<std::size_t>(row - 7);
            const std::string expected =
                index < c.listed.size()
                    ? listed_row(static_cast<int>(index) + 1, c.listed[index].name,
                                 c.listed[index].pager, c.listed[index].delay)
                    : kBlankEntryRow;
            EXPECT_THAT(run.row(row), testing::StartsWith(expected));
        }
    }
}

// The listing again is a listing like any other: a file gone once the
// entry has been appended ends the program in the handler.
TEST_F(AddFlow, AListingAgainThatFailsEndsInTheHandler) {
    testing_support::FaultySystemCalls calls;
    // Declared after calls, so it is destroyed first and the replacement is never left pointing at
    // a dead object.
    const posix_files::SystemCallsReplaced replaced(calls);
    WorkingDirectory::write_file(
        "DIALDIR.DIR", record("Ann", "5550001", "Four") + record("Bob", "5550002", "Six"));
    const std::string keys = "a\rDee Smith\r5550004\r5\r";
    // Two flags pick the moment. The first arms the hook once the file has been shortened; the
    // second is set by the next open, the one for the append. The first close after that removes
    // the file, so the append has succeeded and the listing that follows finds nothing to open.
    bool shortened = false;
    bool appending = false;
    program.terminal.before_key = [&](std::size_t keys_read) {
        if (keys_read != keys.size() - 1) return;
        WorkingDirectory::write_file("DIALDIR.DIR", record("Ann", "5550001", "Four"));
        // Set after the write, so that the hook does not take the test's own change of the file
        // for the program's append.
        shortened = true;
    };
    calls.after_call = [&](testing_support::Call call) {
        if (!shortened) return;
        if (call == testing_support::Call::Open) appending = true;
        if (call == testing_support::Call::Close && appending) {
            std::filesystem::remove("DIALDIR.DIR");
            // Disarms the hook, so that later closes do not try to remove the file again.
            shortened = false;
        }
    };
    program.terminal.add_keys(keys + "q\r");
    // The q still queued would have ended the program with 0, so a 1 shows that it did not get
    // back to the command prompt.
    EXPECT_EQ(program.run(), 1);
    EXPECT_THAT(program.row(22),
                testing::StartsWith(" \u2502 ERROR: Fatal Error, exiting program"));
    EXPECT_THAT(program.notes.str(), testing::StartsWith("tonequil: could not open DIALDIR.DIR"));
}

TEST_F(AddFlow, AnswersTheRecordFormatCannotHoldAreAskedForAgain) {
    // A double quote would shift every later field; Ctrl+Z would end the
    // file's data; a comma needs the whole answer in quotes.
    program.terminal.add_keys("a\rBo\"b\rSmith, John\r\"Smith, John\"\r555\x1a\r555\r\rq\r");
    program.run();
    // The names Bo"b and Smith, John without quotes are refused; "Smith, John" is taken, and its
    // quotes are not part of the stored field. The number ending in Ctrl+Z is refused, the plain
    // 555 is taken, and Enter alone gives Default.
    EXPECT_EQ(WorkingDirectory::read_file("DIALDIR.DIR"), record("Smith, John", "555", "Default"));
    EXPECT_THAT(program.row(7), testing::StartsWith(" \u2502  1  Smith, John"));
}

TEST_F(AddFlow, TheThirteenthEntryLandsOnRow19AndTheFourteenthIsRefused) {
    std::string twelve;
    for (int i = 1; i <= 12; ++i) twelve += record("P" + std::to_string(i), "1", "Default");
    WorkingDirectory::write_file("DIALDIR.DIR", twelve);
    // The second Add comes in the same run, so the count has to go up with the append. If it
    // stayed at 12, the q would be taken as a name.
    program.terminal.add_keys("a\rLast\r9\r10\ra\rq\r");
    program.run();
    EXPECT_EQ(WorkingDirectory::read_file("DIALDIR.DIR"), twelve + record("Last", "9", "Ten"));
    EXPECT_THAT(program.row(19), testing::StartsWith(" \u2502  13 Last "));
}

TEST_F(AddFlow, AFullDiskLeavesTheDirectoryAsItWasAndEndsInTheHandler) {
    // The size limit and the ignored signal belong to the whole process, so they are set in a
    // child and do not reach the other tests. Results are collected in checks and come back to the
    // parent through outcome.
    const auto outcome = testing_support::run_in_child([](testing_support::ChildChecks& checks) {
        ProgramRun run;
        WorkingDirectory::write_file("TONEQUIL.CFG", std::string(testing_support::kConfiguration));
        const std::string before = record("Ann", "555-0134", "Default");
        WorkingDirectory::write_file("DIALDIR.DIR", before);
        // A file-size limit just above the present size: the record cannot
        // be written whole.
        std::signal(SIGXFSZ, SIG_IGN);
        // With the signal ignored, a write past the limit fails with "File too large" where it
        // would otherwise end the process. Both files are written before the limit is set. Part of
        // the record may still fit below 40 bytes, so the comparison with before also shows that
        // no piece of it stays behind.
        const rlimit limit{40, 40};
        setrlimit(RLIMIT_FSIZE, &limit);
        run.terminal.add_keys("a\rBob Carter\r555-0178\r\rq\r");
        run.run();
        checks.expect(WorkingDirectory::read_file("DIALDIR.DIR") == before,
                      "DIALDIR.DIR as it was");
        checks.expect(run.row(22).rfind(" \u2502 ERROR: Fatal Error, exiting program", 0) == 0,
                      "the fatal-error message on row 22");
        checks.expect(run.notes.str() == "tonequil: could not write DIALDIR.DIR in " +
                                             run.directory.path().string() +
                                             " (File too large): Disk full (error 61)\n"
                                             "tonequil: DIALDIR.DIR has reached the largest "
                                             "file this system lets the program write (see "
                                             "ulimit -f): raise the limit, or start afresh with "
                                             "a smaller DIALDIR.DIR\n",
                      "the note on standard error");
    });
    EXPECT_TRUE(outcome.passed()) << outcome.failures;
}

// Another program takes the file's lock while the delay is typed, and
// keeps it: the add waits a moment, then ends in the handler, writing
// nothing.
TEST_F(AddFlow, ADirectoryFileLockedElsewhereEndsInTheHandler) {
    // The program's wait, made short: the lock is not given back.
    testing_support::FaultySystemCalls waiting;
    const posix_files::SystemCallsReplaced replaced(waiting);
    const std::string before = record("Ann", "555-0134", "Default");
    WorkingDirectory::write_file("DIALDIR.DIR", before);
    int other = -1;
    const std::string keys = "a\rBob Carter\r555-0178\r\rq\r";
    // This finds the Enter that ends the pager number, at index 21; the Enter for the delay comes
    // right after it. The hook therefore acts when 22 keys have been read and the delay question
    // is waiting.
    const std::size_t delay_enter = keys.find("\r\rq");
    program.terminal.before_key = [&](std::size_t keys_read) {
        // A descriptor of 0 or more means the lock is already held, so the file is not opened
        // twice.
        if (keys_read != delay_enter + 1 || other >= 0) return;
        // A flock lock belongs to the open file, not to the process, so this separate open stands
        // in the program's way although both run in one process. A failing ASSERT here leaves just
        // the lambda; the test goes on, which is why the descriptor is checked again after the
        // run.
        other = ::open("DIALDIR.DIR", O_RDWR | O_CLOEXEC);
        ASSERT_EQ(::flock(other, LOCK_EX), 0);
    };
    program.terminal.add_keys(keys);
    program.run();
    ASSERT_GE(other, 0) << "the lock was taken before the add wrote";
    ::close(other);
    EXPECT_EQ(WorkingDirectory::read_file("DIALDIR.DIR"), before);
    EXPECT_THAT(program.row(22),
                testing::StartsWith(" \u2502 ERROR: Fatal Error, exiting program"));
}

TEST_F(AddFlow, AReadOnlyDirectoryFileEndsInTheHandlerAtStartUp) {
    // Root is not held back by permission bits, so the refusal can be seen only in a process
    // without root's rights.
    const auto outcome = testing_support::run_in_child([](testing_support::ChildChecks& checks) {
        ProgramRun run;
        WorkingDirectory::write_file("TONEQUIL.CFG", std::string(testing_support::kConfiguration));
        const std::string before = record("Ann", "1", "Four");
        WorkingDirectory::write_file("DIALDIR.DIR", before);
        std::filesystem::permissions("DIALDIR.DIR", std::filesystem::perms::owner_read);
        // No keys are queued: the file is opened for writing at start-up, and the program ends
        // before it asks for a command.
        run.run();
        // The screen is blank but for the handler's message.
        checks.expect(run.row(1).empty() && run.row(4).empty(), "a blank screen");
        // The message starts at column 4, as it does on the framed prompt line, but the border at
        // column 2 is absent because the main screen has not been drawn.
        checks.expect(run.row(22) == "   ERROR: Fatal Error, exiting program",
                      "the fatal-error message on row 22");
        checks.expect(WorkingDirectory::read_file("DIALDIR.DIR") == before,
                      "DIALDIR.DIR as it was");
        checks.expect(
            run.notes.str() ==
                "tonequil: could not open DIALDIR.DIR in " + run.directory.path().string() +
                    " for writing (Permission denied): Path/File access error (error 75)\n"
                    "tonequil: the program adds entries to DIALDIR.DIR: make it writable (chmod "
                    "u+w "
                    "DIALDIR.DIR)\n",
            "the notes on standard error");
    });
    EXPECT_TRUE(outcome.passed()) << outcome.failures;
}

}  // namespace
