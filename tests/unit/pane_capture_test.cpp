// The tmux harness reads a pane as tmux 3.3 writes it with
// `capture-pane -p -e -N`: a misread colour or glyph there would hide a
// fault of the program's, or invent one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/tmux_screen.hpp"

namespace testing_support {
namespace {

TEST(PaneCapture, ReadsGlyphsAndColoursAsTmuxWritesThem) {
    struct Case {
        const char* what;
        std::string captured;
        int row;
        int column;
        // Expected colours have the red and blue bits swapped against the escape codes: 44 (blue,
        // 4) becomes 1, and index 9 (8 + 1, bright red) becomes 12 (8 + 4).
        PaneCell cell;
    };
    // The RGB case checks that 38;2 takes exactly three components: 1, 2 and 3 are used up, and
    // the 44 after them still sets background 1. SO and SI fill no cell, so in "\x0elqk\x0fq" the
    // line is at column 2 and the plain q at column 4.
    const Case cases[] = {
        {"a bright colour on black", "\x1b[96m\x1b[40mT", 1, 1, {U'T', 11, 0, false}},
        {"the colours carry over to the next row",
         "\x1b[35m\x1b[44mab\ncd",
         2,
         2,
         {U'd', 5, 1, false}},
        {"39 and 49 give the defaults back",
         "\x1b[31;42mx\x1b[39m\x1b[49my",
         1,
         2,
         {U'y', kDefaultColour, kDefaultColour, false}},
        {"0 ends blink and the colours",
         "\x1b[5;36mx\x1b[0;97my",
         1,
         2,
         {U'y', 15, kDefaultColour, false}},
        {"blink", "\x1b[5mx", 1, 1, {U'x', kDefaultColour, kDefaultColour, true}},
        {"a 256-colour index below 16", "\x1b[38;5;9m\x1b[48;5;1mx", 1, 1, {U'x', 12, 4, false}},
        {"a 256-colour index above 15",
         "\x1b[38;5;100mx",
         1,
         1,
         {U'x', kOtherColour, kDefaultColour, false}},
        {"an RGB colour, and the parameters after it",
         "\x1b[38;2;1;2;3;44mx",
         1,
         1,
         {U'x', kOtherColour, 1, false}},
        {"UTF-8 text", "\x1b[90m ┌─┐", 1, 3, {U'─', 8, kDefaultColour, false}},
        {"a line-drawing letter between SO and SI",
         "\x1b[90m\x0elqk\x0fq",
         1,
         2,
         {U'─', 8, kDefaultColour, false}},
        {"a letter after SI", "\x1b[90m\x0elqk\x0fq", 1, 4, {U'q', 8, kDefaultColour, false}},
        {"a capital in the line-drawing set stands for itself",
         "\x0eT\x0f",
         1,
         1,
         {U'T', kDefaultColour, kDefaultColour, false}},
        {"a cell past what tmux reports",
         "\x1b[40mab",
         1,
         5,
         {U' ', kUnreportedColour, kUnreportedColour, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The grid is larger than the captured texts, so a case can ask for column 5 of a row that
        // holds only "ab".
        const auto cells = parse_pane_capture(c.captured, 3, 10);
        // Rows and columns in the cases count from 1, the vectors from 0.
        const PaneCell& cell =
            cells[static_cast<std::size_t>(c.row - 1)][static_cast<std::size_t>(c.column - 1)];
        EXPECT_EQ(cell.glyph, c.cell.glyph);
        EXPECT_EQ(cell.foreground, c.cell.foreground);
        EXPECT_EQ(cell.background, c.cell.background);
        EXPECT_EQ(cell.blink, c.cell.blink);
    }
}

TEST(PaneCapture, KeepsToTheGivenSize) {
    // Rows are cut, not wrapped: "ef" is dropped, so the second row starts with g, and the third
    // line is left out.
    const auto cells = parse_pane_capture("abcdef\nghijkl\nmnopqr\n", 2, 4);
    // The sizes are asserted first because the lines below index into both rows.
    ASSERT_EQ(cells.size(), 2u);
    ASSERT_EQ(cells[1].size(), 4u);
    EXPECT_EQ(cells[0][3].glyph, U'd');
    EXPECT_EQ(cells[1][0].glyph, U'g');
}

}  // namespace
}  // namespace testing_support
