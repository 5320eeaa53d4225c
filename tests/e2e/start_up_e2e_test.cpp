// Start-up with a filled directory, as a terminal shows it: every glyph of
// the main screen, the colours of each piece on black, and the cursor
// waiting at the command prompt.
#include <gtest/gtest.h>

#include "e2e/expected_screen.hpp"
#include "e2e/pty_session.hpp"
#include "e2e/run_directory.hpp"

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

    struct Case {
        const char* piece;
        int row;
        int column;
        int colour;
    };
    const Case cases[] = {
        {"frame top left", 1, 2, 8},
        {"frame top", 1, 40, 8},
        {"frame junction", 4, 60, 8},
        {"entries underline crossing", 6, 60, 8},
        {"right panel row 6 end", 6, 78, 8},
        {"right panel separator", 14, 61, 8},
        {"frame bottom junction", 21, 60, 8},
        {"frame bottom right", 23, 78, 8},
        {"frame left side", 12, 2, 8},
        {"title banner", 2, 4, 11},
        {"credits line", 3, 7, 11},
        {"heading #", 5, 5, 9},
        {"heading name", 5, 8, 9},
        {"heading pager", 5, 27, 9},
        {"heading delay", 5, 45, 9},
        {"panel title Functions", 5, 63, 5},
        {"panel title Configuration", 15, 63, 5},
        {"menu (", 7, 62, 1},
        {"menu key A", 7, 63, 9},
        {"menu )", 7, 64, 1},
        {"menu rest", 7, 65, 3},
        {"menu key Q", 11, 63, 9},
        {"menu rest of Quit", 11, 75, 3},
        {"label Your Phone", 17, 62, 3},
        {"phone value", 18, 63, 9},
        {"label Com Port", 19, 62, 3},
        {"COM port value", 19, 72, 9},
        {"command prompt start", 22, 4, 11},
        {"command prompt end", 22, 20, 11},
        {"entry number 1", 7, 5, 15},
        {"entry number 3", 9, 5, 15},
        {"name", 7, 8, 13},
        {"pager number", 7, 27, 13},
        {"delay text", 7, 45, 13},
        {"name in code page 437", 9, 11, 13},
    };
    for (const Case& c : cases) {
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
