// The updater's cost model: each move and each way of blanking a run in
// the fewest bytes the terminal allows.
#include "vt/cursor_moves.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using console::Position;
using vt::BlankCosts;
using vt::BlankForm;

TEST(CursorMovesTest, TheCheapestMoveForEachPlace) {
    struct Case {
        const char* what;
        std::optional<Position> from;
        Position to;
        int region_bottom;
        std::optional<std::string> rewritten;  // the cells passed over, drawn again
        std::string move;
    };
    const Case cases[] = {
        {"already there", Position{3, 4}, {3, 4}, 24, {}, ""},
        {"from nowhere known", std::nullopt, {3, 4}, 24, {}, "\x1b[3;4H"},
        {"home", std::nullopt, {1, 1}, 24, {}, "\x1b[H"},
        {"row only", std::nullopt, {7, 1}, 24, {}, "\x1b[7H"},
        {"one right", Position{3, 4}, {3, 5}, 24, {}, "\x1b[C"},
        {"one right, the cell written again", Position{3, 4}, {3, 5}, 24, "x", "x"},
        {"many right", Position{3, 4}, {3, 40}, 24, {}, "\x1b[36C"},
        {"three right, the cells written again", Position{3, 4}, {3, 7}, 24, "abc", "abc"},
        {"four right, shorter as a sequence", Position{3, 4}, {3, 8}, 24, "abcd", "\x1b[4C"},
        {"next row, two cells in, written again", Position{3, 70}, {4, 3}, 24, "ab", "\n\rab"},
        {"one left", Position{3, 4}, {3, 3}, 24, {}, "\b"},
        {"two left", Position{3, 4}, {3, 2}, 24, {}, "\b\b"},
        {"many left", Position{3, 40}, {3, 10}, 24, {}, "\x1b[30D"},
        {"to the row's start", Position{3, 40}, {3, 1}, 24, {}, "\r"},
        {"down by line feeds", Position{3, 7}, {5, 7}, 24, {}, "\n\n"},
        {"down by a sequence", Position{3, 7}, {9, 7}, 24, {}, "\x1b[6B"},
        {"next row's start", Position{3, 70}, {4, 1}, 24, {}, "\n\r"},
        {"up", Position{9, 7}, {3, 7}, 24, {}, "\x1b[6A"},
        {"below the region, by position only", Position{24, 1}, {25, 1}, 24, {}, "\x1b[25H"},
        {"within the region's last rows", Position{23, 1}, {24, 1}, 24, {}, "\n"},
        {"no region: a line feed above the last row", Position{23, 1}, {24, 1}, 0, {}, "\n"},
        {"no region: onto the last row", Position{24, 1}, {25, 1}, 0, {}, "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vt::MoveRoom room;
        room.region_bottom = c.region_bottom;
        room.last_feed_row = c.region_bottom != 0 ? c.region_bottom : 25;
        room.rewritten = [&c](int, int, int, std::size_t limit) -> std::optional<std::string> {
            if (c.rewritten && c.rewritten->size() < limit) return c.rewritten;
            return std::nullopt;
        };
        EXPECT_EQ(vt::cheapest_move(c.from, c.to, room), c.move);
    }
}

TEST(CursorMovesTest, TheCheapestWayToBlankARun) {
    struct Case {
        const char* what;
        BlankCosts costs;
        BlankForm form;
    };
    // An empty cost marks a form that may not be used, not one that is free. Writing wins ties, so
    // an erase has to be strictly shorter: 5 against 10 is taken, 5 against 5 is not.
    const Case cases[] = {
        {"only writing allowed", {10, {}, {}, {}}, BlankForm::Written},
        {"a stretch erase is shorter", {10, 5, {}, {}}, BlankForm::ErasedStretch},
        {"a tie is written", {5, 5, 5, 5}, BlankForm::Written},
        {"to the end is shortest", {10, 6, 3, {}}, BlankForm::ErasedToEnd},
        {"from the start is shortest", {10, {}, 9, 7}, BlankForm::ErasedFromStart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(vt::cheapest_blanking(c.costs), c.form);
    }
}

TEST(CursorMovesTest, WhatBlanksAndRepeatsCost) {
    struct Case {
        int length;
        bool repeats;
        std::size_t written;
    };
    // A repeated run is one blank and then CSI n b for the rest. Six blanks cost 1 + 4 = 5 bytes
    // and 200 cost 1 + 6 = 7 (CSI 199 b); five cost 5 either way.
    const Case cases[] = {
        {1, true, 1}, {5, true, 5}, {6, true, 5}, {20, true, 6}, {20, false, 20}, {200, true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + (c.repeats ? " with a repeat" : ""));
        EXPECT_EQ(vt::written_blanks_cost(c.length, c.repeats), c.written);
    }
    EXPECT_EQ(vt::erased_stretch_cost(1), 4u);   // CSI X and a byte on
    EXPECT_EQ(vt::erased_stretch_cost(12), 6u);  // CSI 12 X and a byte on
}

TEST(CursorMovesTest, OnlyAsciiOutsideTheLineDrawingSetIsRepeated) {
    struct Case {
        std::string glyph;
        bool line_drawing;
        bool repeated;
    };
    const Case cases[] = {
        {"=", false, true},       {" ", false, true},
        {"~", false, true},       {"q", true, false},  // ─ in the line-drawing set
        {"\u2500", false, false},                      // ─ in UTF-8
        {"\xe9", false, false},                        // é in Latin-1
        {"\x7f", false, false},
    };
    for (const Case& c : cases) {
        // Printed in escaped form, so that bytes such as 0xE9 and 0x7F stay legible in a failure
        // message.
        SCOPED_TRACE(testing::PrintToString(c.glyph));
        EXPECT_EQ(vt::may_repeat(c.glyph, c.line_drawing), c.repeated);
    }
}

}  // namespace
