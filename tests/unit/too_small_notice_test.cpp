// The notice of a terminal too small, fitted to the space there is.
#include "vt/too_small_notice.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TooSmallNoticeTest, FitsTheSpaceThereIs) {
    const struct {
        int rows;
        int columns;
        std::string notice;
    } cases[] = {
        {20, 60, "Tonequil needs 80 x 24; this terminal is 60 x 20"},
        {24, 79, "Tonequil needs 80 x 24; this terminal is 79 x 24"},
        // Broken at spaces ...
        {10, 20, "Tonequil needs 80 x\r\n24; this terminal is\r\n20 x 10"},
        // ... a word wider than the terminal cut, and no more rows than
        // it has.
        {2, 5, "Toneq\r\nuil"},
        {1, 1, "T"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        EXPECT_EQ(vt::too_small_notice(c.rows, c.columns), c.notice);
    }
}

}  // namespace
