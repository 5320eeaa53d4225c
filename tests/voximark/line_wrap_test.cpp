// Breaking report lines at spaces to fit a width.
#include "voximark/line_wrap.hpp"

#include <gtest/gtest.h>

namespace voximark {
namespace {

// Checks wrapped() against a table of texts and widths, comparing the complete list of lines, so a
// missing, extra or wrongly indented line fails.
TEST(VoximarkLineWrap, BreaksAtTheLastSpaceThatFits) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* name;
        std::string text;
        std::size_t width;
        Lines lines;
    };
    // The width is inclusive: "send OK" fills 7 exactly. At width 6 the four-space indent leaves
    // two characters per continuation line, hence "12", "34" and so on. Empty text still gives one
    // empty line.
    const Case cases[] = {
        {"fits", "send OK", 7, Lines{"send OK"}},
        {"one break", "send the number", 10, Lines{"send the", "    number"}},
        // The continuation's indent counts against its width.
        {"several breaks", "aa bb cc dd ee", 7, Lines{"aa bb", "    cc", "    dd", "    ee"}},
        {"runs of spaces dropped at the break", "aaaa    bbbb", 8, Lines{"aaaa", "    bbbb"}},
        {"a word too long is cut", "x 123456789", 6,
         Lines{"x", "    12", "    34", "    56", "    78", "    9"}},
        {"no space at all", "1234567", 5, Lines{"12345", "    6", "    7"}},
        {"trailing spaces past the width", "abc     ", 4, Lines{"abc"}},
        {"empty", "", 5, Lines{""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wrapped(c.text, c.width), c.lines);
    }
}

}  // namespace
}  // namespace voximark
