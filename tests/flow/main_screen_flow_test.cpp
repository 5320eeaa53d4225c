// The program's start: the main screen as drawn on a cleared screen, with
// the configuration shown and an empty directory.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "support/main_screen_frame.hpp"
#include "support/program_run.hpp"

namespace {

using testing_support::ProgramRun;
using testing_support::WorkingDirectory;

// The frame with the configuration shown and the command typed.
std::string expected_row(int row) {
    // Rows count from 1 and kMainScreenFrame counts from 0, so the default branch reads element
    // row - 1. The cases named here are the rows where the configuration's values or the typed
    // command replace the bare frame.
    switch (row) {
        case 17:
            return " │                                                         │ Your Phone:     │";
        case 18:
            return " │                                                         │  555-0100       │";
        case 19:
            return " │                                                         │ Com Port: COM2  │";
        case 22:
            return " │ Tonequil Command: q                                                       │";
        default:
            return std::string(
                testing_support::kMainScreenFrame[static_cast<std::size_t>(row - 1)]);
    }
}

// GoogleTest builds the fixture, and program with it, before it calls SetUp. The configuration is
// therefore written once the run and its directory exist, and before a test body starts the
// program.
class MainScreenFlow : public ::testing::Test {
  protected:
    void SetUp() override {
        WorkingDirectory::write_file("TONEQUIL.CFG", std::string(testing_support::kConfiguration));
    }
    ProgramRun program;
};

// No DIALDIR.DIR is written beforehand, so this is also the start without a directory file.
TEST_F(MainScreenFlow, StartsOnTheWholeMainScreenAndQuits) {
    program.terminal.add_keys("q\r");
    EXPECT_EQ(program.run(), 0);
    // The rows are read after the program has ended. Row 22 still holds the typed q, which is why
    // expected_row puts it there.
    for (int r = 1; r <= 25; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(program.row(r), expected_row(r));
    }
    // The missing directory file was created empty.
    EXPECT_EQ(WorkingDirectory::read_file("DIALDIR.DIR"), "");
}

TEST_F(MainScreenFlow, EveryPieceHasItsColourOnBlack) {
    program.terminal.add_keys("Q\r");
    program.run();
    for (const testing_support::PieceColour& c : testing_support::kMainScreenColours) {
        SCOPED_TRACE(testing::Message() << c.piece << " at " << c.row << "," << c.column);
        EXPECT_EQ(program.colour_at(c.row, c.column), c.colour);
        EXPECT_EQ(console::background_of(program.screen().cell(c.row, c.column).attribute), 0);
    }
    EXPECT_EQ(program.colour_at(22, 22), 3);  // the command typed at the prompt
    // A cell holds one byte, while row() gives the same borders as multi-byte UTF-8 text. These
    // three checks pin the stored byte itself, which a comparison of text would not show.
    EXPECT_EQ(program.screen().cell(4, 2).byte, 0xC3);
    EXPECT_EQ(program.screen().cell(6, 78).byte, 0xB3);
    EXPECT_EQ(program.screen().cell(21, 60).byte, 0xC1);
}

TEST_F(MainScreenFlow, QuitRunsTheExitSequence) {
    program.terminal.add_keys("Q\r");
    EXPECT_EQ(program.run(), 0);
    // Leaving puts the attribute back to 7 on 0 and the cursor at the start of row 23, just below
    // the command row. Finishing the terminal exactly once, with no line for the interpreter,
    // tells a plain quit from a page.
    EXPECT_EQ(program.console.attribute(), console::make_attribute(7, 0));
    EXPECT_EQ(program.screen().cursor, (console::Position{23, 1}));
    EXPECT_EQ(program.terminal.finishes, 1);
    EXPECT_TRUE(program.interpreter.lines.empty());
}

}  // namespace
