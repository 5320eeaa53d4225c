// Start-up with a filled directory, as a terminal shows it: every glyph of
// the main screen, the colours of each piece on black, and the cursor
// waiting at the command prompt.
#include <gtest/gtest.h>

#include "e2e/expected_screen.hpp"
#include "e2e/pty_session.hpp"
#include "e2e/run_directory.hpp"
#include "support/main_screen_frame.hpp"

namespace e2e {
namespace {

class StartUp : public ::testing::Test {
  protected:
    void SetUp() override {
        directory.write_file("TONEQUIL.CFG", kConfiguration);
        // The third name holds code page 437 bytes: 0x82 is é, and 0x01,
        // which has no action when printed, shows as its glyph ☺.
        records = directory_record("Ann Baker", "555-0134", "Default") +
                  directory_record("Bob Carter", "555-0178", "Four") +
                  directory_record(
                      "Ren\x82"
                      "e \x01",
                      "555-0112", "Ten");
        directory.write_file("DIALDIR.DIR", records);
        expected = ExpectedScreen::main_screen()
                       .entry(1, "Ann Baker", "555-0134", "Default")
                       .entry(2, "Bob Carter", "555-0178", "Four")
                       .entry(3, "Renée ☺", "555-0112", "Ten")
                       .rows();
    }

    ScratchDirectory directory;
    std::string records;
    std::vector<std::string> expected;
};

TEST_F(StartUp, ShowsTheWholeMainScreenWithTheEntries) {
    PtySession session(directory);
    ASSERT_TRUE(session.pump_until([&] { return session.screen_rows() == expected; }))
        << screen_difference(session, expected);
    EXPECT_FALSE(session.used_alternate_screen());
    // The file is left as it was.
    EXPECT_EQ(directory.read_file("DIALDIR.DIR"), records);
}

TEST_F(StartUp, EveryPieceHasItsColourOnBlack) {
    PtySession session(directory);
    ASSERT_TRUE(session.pump_until([&] { return session.screen_rows() == expected; }))
        << screen_difference(session, expected);

    // The third entry's name holds code page 437 bytes.
    const testing_support::PieceColour entries[] = {
        {"entry number 3", 9, 5, 15},
        {"name in code page 437", 9, 11, 13},
    };
    for (const testing_support::PieceColours table :
         {testing_support::PieceColours(testing_support::kMainScreenColours),
          testing_support::PieceColours(testing_support::kFirstEntryColours),
          testing_support::PieceColours(entries)})
        for (const testing_support::PieceColour& c : table) {
            SCOPED_TRACE(testing::Message()
                         << c.piece << " at row " << c.row << ", column " << c.column);
            EXPECT_EQ(session.cell(c.row, c.column).foreground, c.colour);
        }

    // Every cell, drawn or blank, is on black (colour 0, never the
    // terminal's default), every line-drawing glyph is in the frame colour,
    // and nothing blinks.
    int wrong_background = 0;
    int wrong_frame = 0;
    int blinking = 0;
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const Cell cell = session.cell(row, column);
            if (cell.background != 0) ++wrong_background;
            if (cell.glyph >= U'\u2500' && cell.glyph <= U'\u257F' && cell.foreground != 8)
                ++wrong_frame;
            if (cell.blink) ++blinking;
        }
    }
    EXPECT_EQ(wrong_background, 0) << session.dump();
    EXPECT_EQ(wrong_frame, 0) << session.dump();
    EXPECT_EQ(blinking, 0) << session.dump();
}

TEST_F(StartUp, WaitsWithAnUnderlineCursorAtThePrompt) {
    PtySession session(directory);
    ASSERT_TRUE(session.pump_until([&] {
        return session.screen_rows() == expected && session.cursor_visible() &&
               session.cursor() == CursorPosition{22, 22};
    })) << screen_difference(session, expected);
    EXPECT_EQ(session.cursor_shape(), CursorShape::Underline);
    EXPECT_EQ(session.bells(), 0);
}

}  // namespace
}  // namespace e2e
