// The output-rule checker the updater's tests read its bytes with: each
// rule is caught, and what keeps to the rules passes.
#include "support/output_rules.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::OutputRules;

TEST(OutputRulesTest, CatchesEachBrokenRule) {
    struct Case {
        const char* what;
        // Whether the terminal fills erased and scrolled-in cells with the current background;
        // without it, erasing or scrolling while a background is set breaks a rule.
        bool bce;
        std::string bytes;
        bool broken;
    };
    // The scroll cases turn on the cursor's row: with the region set to rows 1 to 24, a line feed
    // on row 24 scrolls and brings in a coloured row, while on row 23 it only moves down. "\x0f"
    // and "A" are separate literals because a hex escape takes every hex digit after it, so
    // "\x0fA" would be one escape.
    const Case cases[] = {
        {"a repeat after ASCII", true, "\x1b[H=\x1b[5b", false},
        {"a repeat after a space", true, "\x1b[H \x1b[5b", false},
        {"a repeat after a UTF-8 box glyph", true, "\x1b[H\xe2\x94\x80\x1b[5b", true},
        {"a repeat after a Latin-1 letter", true, "\x1b[H\xe9\x1b[5b", true},
        {"a repeat inside the line-drawing set", true, "\x1b[H\x1b(0q\x1b[5b\x1b(B", true},
        {"a repeat after a colour change", true, "\x1b[H=\x1b[31m\x1b[5b", true},
        {"line-drawing glyphs in the set", true, "\x1b(0lqk\x1b(B", false},
        {"a capital in the set", true, "\x1b(0qA\x1b(B", true},
        {"a space in the set (G1 by SO)", true, "\x1b)0\x0eq \x0f", true},
        {"the set left before a capital", true,
         "\x1b)0\x0eq\x0f"
         "A",
         false},
        {"an erase in colour with bce", true, "\x1b[44m\x1b[K", false},
        {"an erase in colour without bce", false, "\x1b[44m\x1b[K", true},
        {"a clear in colour without bce", false, "\x1b[37;40m\x1b[2J", true},
        {"an erase after a reset without bce", false, "\x1b[44m\x1b[m\x1b[5X", false},
        {"a scroll in colour without bce", false, "\x1b[1;24r\x1b[24H\x1b[41m\n", true},
        {"a line feed above the margin", false, "\x1b[1;24r\x1b[23H\x1b[41m\n", false},
        {"a scroll after a reset", false, "\x1b[1;24r\x1b[41m\x1b[24H\x1b[0m\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OutputRules::Terminal terminal;
        terminal.erases_in_colour = c.bce;
        // Neither 'A' nor the space is listed, so both count as broken inside the set, while l, q
        // and k pass.
        terminal.line_drawing_glyphs = "jklmnqtuvwx";
        OutputRules rules(terminal);
        rules.feed(c.bytes);
        // broken() is empty as long as no rule was broken; otherwise its text explains the
        // failure.
        EXPECT_EQ(!rules.broken().empty(), c.broken) << rules.broken();
    }
}

TEST(OutputRulesTest, KnowsWhenTheColoursAreTheTerminalsOwn) {
    struct Case {
        std::string bytes;
        bool own;
    };
    // Both colours must be back: after 36;41 a lone 39 restores the foreground but leaves
    // background 41, so the answer is still false.
    const Case cases[] = {
        {"", true},
        {"\x1b[36m", false},
        {"\x1b[36;41m\x1b[m", true},
        {"\x1b[36;41m\x1b[39m", false},
        {"\x1b[36;41m\x1b[39;49m", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        OutputRules rules(OutputRules::Terminal{});
        rules.feed(c.bytes);
        EXPECT_EQ(rules.colours_are_default(), c.own);
    }
}

}  // namespace
