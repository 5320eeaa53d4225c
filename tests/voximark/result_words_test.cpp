// Result words in their spellings, and lines that are not result words.

#include "voximark/result_words.hpp"

#include <gtest/gtest.h>

namespace voximark {
namespace {

// Feeds reply lines to match_result and compares the optional result word that comes back. Letter
// case, tabs and outer blanks make no difference, some replies may come as digits, and CONNECT and
// DELAYED may carry text after the word. An empty optional is the expected answer for a line that
// is no result, such as OKAY, an echoed dial command or an empty line.
TEST(VoximarkResultWords, SpellingsAndSpacingDoNotMatter) {
    struct Case {
        std::string_view line;
        std::optional<ResultWord> word;
    };
    const Case cases[] = {
        {"OK", ResultWord::Ok},
        {"ok", ResultWord::Ok},
        {"0", ResultWord::Ok},
        {"NO DIALTONE", ResultWord::NoDialtone},
        {"NO DIAL TONE", ResultWord::NoDialtone},
        {"NODIALTONE", ResultWord::NoDialtone},
        {"6", ResultWord::NoDialtone},
        {"NO CARRIER", ResultWord::NoCarrier},
        {" No\tCarrier ", ResultWord::NoCarrier},
        {"BUSY", ResultWord::Busy},
        {"ERROR", ResultWord::Error},
        {"NO ANSWER", ResultWord::NoAnswer},
        {"8", ResultWord::NoAnswer},
        {"CONNECT", ResultWord::Connect},
        {"CONNECT 9600/ARQ", ResultWord::Connect},
        {"RING", ResultWord::Ring},
        {"DELAYED 5", ResultWord::Delayed},
        {"BLACKLISTED", ResultWord::Blacklisted},
        // Lines that merely start like a result are not one.
        {"OKAY", std::nullopt},
        {"BUSYNESS", std::nullopt},
        {"ATDT5551234;", std::nullopt},
        {"Hayes Smartmodem", std::nullopt},
        {"", std::nullopt},
        {"5", std::nullopt},
    };
    for (const Case& c : cases) {
        // Names the failing line, which the comparison's own output would not show.
        SCOPED_TRACE(std::string(c.line));
        EXPECT_EQ(match_result(c.line), c.word);
    }
}

}  // namespace
}  // namespace voximark
