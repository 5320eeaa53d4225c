// Delete all entries with its restart, and the help screen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/help_screen_rows.hpp"
#include "support/program_run.hpp"

namespace {

using testing_support::kHelpRows;
using testing_support::ProgramRun;
using testing_support::prompt_row;
using testing_support::record;
using testing_support::WorkingDirectory;

const std::string kEmptyEntryRow =
    " \u2502                                                         \u2502";

class DirectoryCommandsFlow : public ::testing::Test {
  protected:
    void SetUp() override {
        WorkingDirectory::write_file("TONEQUIL.CFG", std::string(testing_support::kConfiguration));
        WorkingDirectory::write_file("DIALDIR.DIR", kTwoEntries);
    }
    const std::string kTwoEntries =
        record("Ann", "555-0134", "Default") + record("Bob", "555-0178", "Four");
    ProgramRun program;
};

TEST_F(DirectoryCommandsFlow, DeleteAsksUntilItGetsOneOfItsFourAnswers) {
    int questions = 0;
    program.terminal.before_key = [&](std::size_t) {
        if (program.terminal.last_shown.row_text(22).find("Delete All Entries (Y/N): ") !=
                std::string::npos &&
            program.terminal.last_shown.cursor.column == 30 &&
            program.terminal.last_shown.cursor.row == 22)
            ++questions;
    };
    program.terminal.add_keys("d\r\ryes\rx\rNo\rn\rq\r");
    program.run();
    EXPECT_EQ(questions, 5);
    EXPECT_EQ(WorkingDirectory::read_file("DIALDIR.DIR"), kTwoEntries);
    EXPECT_THAT(program.row(8), testing::StartsWith(" \u2502  2  Bob"));
    // The question and its answer are in colour 11; the command prompt
    // takes over from there.
    EXPECT_EQ(program.colour_at(22, 4), 11);
}

TEST_F(DirectoryCommandsFlow, YesDeletesTheFileAndRestartsOnAnEmptyDirectory) {
    for (const char* yes : {"Y", "y"}) {
        SCOPED_TRACE(yes);
        ProgramRun run;
        WorkingDirectory::write_file("TONEQUIL.CFG", std::string(testing_support::kConfiguration));
        WorkingDirectory::write_file("DIALDIR.DIR", kTwoEntries);
        bool restarted_empty = false;
        run.terminal.before_key = [&](std::size_t read) {
            if (read == 4) {
                const console::Screen& shown = run.terminal.last_shown;
                restarted_empty = shown.row_text(7) == kEmptyEntryRow + " (A)dd an Entry  \u2502" &&
                                  shown.row_text(22) == prompt_row("Tonequil Command:") &&
                                  WorkingDirectory::read_file("DIALDIR.DIR").empty();
            }
        };
        run.terminal.add_keys(std::string("d\r") + yes + "\ra\rZoe\r7\r\rq\r");
        run.run();
        EXPECT_TRUE(restarted_empty);
        // After the restart the next entry added is number 1 again.
        EXPECT_EQ(WorkingDirectory::read_file("DIALDIR.DIR"), record("Zoe", "7", "Default"));
        EXPECT_THAT(run.row(7), testing::StartsWith(" \u2502  1  Zoe"));
        EXPECT_EQ(run.row(8).substr(0, kEmptyEntryRow.size()), kEmptyEntryRow);
    }
}

TEST_F(DirectoryCommandsFlow, DeleteOfAFileThatVanishedEndsInTheHandler) {
    program.terminal.before_key = [](std::size_t read) {
        if (read == 2) std::filesystem::remove("DIALDIR.DIR");
    };
    program.terminal.add_keys("d\rY\r");
    program.run();
    EXPECT_EQ(program.row(22), prompt_row("ERROR: Fatal Error, exiting program"));
    ASSERT_EQ(program.interpreter.lines.size(), 1u);
}

TEST_F(DirectoryCommandsFlow, HelpShowsItsTextThenListsTheEntriesAgain) {
    bool checked = false;
    program.terminal.before_key = [&](std::size_t read) {
        if (read != 2) return;
        const console::Screen& shown = program.terminal.last_shown;
        for (int row = 7; row <= 20; ++row) {
            SCOPED_TRACE(row);
            std::string cells;
            for (int column = 4; column <= 57; ++column)
                cells += static_cast<char>(shown.cell(row, column).byte);
            std::string expected(kHelpRows[static_cast<std::size_t>(row - 7)]);
            expected.resize(54, ' ');
            EXPECT_EQ(cells, expected);
            EXPECT_EQ(console::foreground_of(shown.cell(row, 4).attribute), row == 8 ? 8 : 13);
        }
        EXPECT_EQ(shown.row_text(22), prompt_row(" Press (Enter) to continue"));
        EXPECT_EQ(shown.cursor, (console::Position{23, 1}));
        checked = true;
    };
    // Add a third entry first: Help lists it with the others.
    program.terminal.add_keys("h\r\ra\rCy\r9\r5\rh\r3\rq\r");
    program.run();
    EXPECT_TRUE(checked);
    EXPECT_THAT(program.row(7),
                testing::StartsWith(
                    " \u2502  1  Ann                555-0134          Default        \u2502"));
    EXPECT_THAT(program.row(9),
                testing::StartsWith(
                    " \u2502  3  Cy                 9                 Five           \u2502"));
    for (int row = 10; row <= 20; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(program.row(row).substr(0, kEmptyEntryRow.size()), kEmptyEntryRow);
    }
    EXPECT_EQ(WorkingDirectory::read_file("DIALDIR.DIR"), kTwoEntries + record("Cy", "9", "Five"));
}

TEST_F(DirectoryCommandsFlow, HelpWithAnEmptyDirectoryLeavesTheEntriesPanelEmpty) {
    WorkingDirectory::write_file("DIALDIR.DIR", "");
    program.terminal.add_keys("H\r42\rq\r");
    program.run();
    for (int row = 7; row <= 20; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(program.row(row).substr(0, kEmptyEntryRow.size()), kEmptyEntryRow);
    }
}

TEST_F(DirectoryCommandsFlow, HelpAfterTheFileVanishedEndsInTheHandler) {
    program.terminal.before_key = [](std::size_t read) {
        if (read == 2) std::filesystem::remove("DIALDIR.DIR");
    };
    program.terminal.add_keys("h\r\r");
    program.run();
    EXPECT_EQ(program.row(22), prompt_row("ERROR: Fatal Error, exiting program"));
    EXPECT_FALSE(WorkingDirectory::file_exists("DIALDIR.DIR"));
    EXPECT_EQ(WorkingDirectory::read_file("TONEQUIL.CFG"), testing_support::kConfiguration);
}

// Another copy deleted all entries after this one counted them: the
// listing after help meets an empty file, and the user is told it changed,
// not to mend it.
TEST_F(DirectoryCommandsFlow, HelpAfterTheFileWasEmptiedSaysItChanged) {
    program.terminal.before_key = [](std::size_t read) {
        if (read == 2) WorkingDirectory::write_file("DIALDIR.DIR", "");
    };
    program.terminal.add_keys("h\r\r");
    program.run();
    EXPECT_EQ(program.row(22), prompt_row("ERROR: Fatal Error, exiting program"));
    EXPECT_EQ(program.notes.str(),
              "tonequil: could not read DIALDIR.DIR in " + program.directory.path().string() +
                  ": Input past end of file (error 62)\n"
                  "tonequil: DIALDIR.DIR holds fewer entries than when the program counted them: "
                  "another program (a second tonequil deleting all entries, perhaps) changed it "
                  "meanwhile; start the program again\n");
}

}  // namespace
