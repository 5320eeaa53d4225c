// The value rule and the item syntax of a typed line holding one item.
#include "values/item_syntax.hpp"
#include "values/value_rule.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace values {
namespace {

// Only the taking of a value is tested here; whether the text left over is allowed is for the item
// scans below. A doubled quote is no escape: "a""b" gives a and stops at 3, on the second opening
// quote.
TEST(ValueRule, TakesTheValueAndSaysWhereScanningGoesOn) {
    struct Case {
        std::string_view bytes;
        std::string value;
        // An offset from the start of the bytes, with skipped blanks and removed trailing spaces
        // counted in. It rests on a comma, not past it, but goes past a closing quote: for two
        // spaces, then "x, y" in quotes, the closing quote is at 7 and next is 8.
        std::size_t next;
    };
    const Case cases[] = {
        {"", "", 0},
        {"   ", "", 3},
        {"Ann", "Ann", 3},
        {" \t\nAnn", "Ann", 6},
        // Unquoted: up to the comma, trailing spaces (not tabs) removed.
        {"Ann,Bob", "Ann", 3},
        {"Ann   ,x", "Ann", 6},
        {"  Ann  ", "Ann", 7},
        {"Ann\t ,", "Ann\t", 5},
        {"Smith, John", "Smith", 5},
        {",", "", 0},
        {"a \"b\" c", "a \"b\" c", 7},
        {"a\r\nb", "a\r\nb", 4},
        // Quoted: up to the next quote; scanning goes on after it.
        {"\"Smith, John\"", "Smith, John", 13},
        {"  \"x, y\" rest", "x, y", 8},
        {"\" padded \"", " padded ", 10},
        {"\"\"", "", 2},
        {"\"a\"\"b\"", "a", 3},
        {"\"open", "open", 5},
        {"\"", "", 1},
    };
    for (const Case& c : cases) {
        // The added quotes make leading and trailing blanks visible in a failure message.
        SCOPED_TRACE(testing::Message() << '"' << c.bytes << '"');
        const StringValue value = apply_value_rule(c.bytes);
        EXPECT_EQ(value.value, c.value);
        EXPECT_EQ(value.next, c.next);
    }
}

// A line is accepted when only blanks remain after the value. Smith, John gives Smith with
// scanning stopped at the comma, offset 5, so it is rejected. Space, tab and line feed may follow
// a closing quote, but a carriage return may not.
TEST(ItemSyntax, AcceptsOneStringItemAndNothingAfterIt) {
    struct Case {
        std::string_view line;
        ItemOutcome outcome;
        std::string value;
    };
    const Case cases[] = {
        {"", ItemOutcome::Accepted, ""},
        {"A", ItemOutcome::Accepted, "A"},
        {"  Ann  ", ItemOutcome::Accepted, "Ann"},
        {"\"Smith, John\"", ItemOutcome::Accepted, "Smith, John"},
        {"\"Ann\" \t\n", ItemOutcome::Accepted, "Ann"},
        {"Ann\t", ItemOutcome::Accepted, "Ann\t"},
        {"O\"Brien \"x\"", ItemOutcome::Accepted, "O\"Brien \"x\""},
        {"\"no closing quote", ItemOutcome::Accepted, "no closing quote"},
        {"\"\"", ItemOutcome::Accepted, ""},
        // A comma means a second item; anything else is trailing text.
        {"Smith, John", ItemOutcome::Rejected, ""},
        {"Ann,", ItemOutcome::Rejected, ""},
        {",", ItemOutcome::Rejected, ""},
        {"\"Ann\" x", ItemOutcome::Rejected, ""},
        {"\"Ann\",", ItemOutcome::Rejected, ""},
        {"\"a\"\"b\"", ItemOutcome::Rejected, ""},
        {"\"Ann\"\r", ItemOutcome::Rejected, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.line << '"');
        const StringItem item = scan_string_item(c.line);
        EXPECT_EQ(item.outcome, c.outcome);
        // Checked for rejected lines too: the value must be empty even where the value rule did
        // find one, as with Ann before a trailing comma.
        EXPECT_EQ(item.value, c.value);
    }
}

// Spaces between digits are skipped, so " 1 3 " is 13, yet a space after &H or before a % suffix
// gets the line rejected. A line with no digits to convert, such as "." or "E5", counts as 0,
// while "abc" is rejected.
TEST(ItemSyntax, AcceptsOneNumericItemAndNothingAfterIt) {
    struct Case {
        std::string_view line;
        // A conversion error outranks trailing text: 1E39 is beyond a float's largest value, about
        // 3.4E38, so 1E39x reports Overflow and not Rejected. With a % suffix, a fraction or a
        // number too large for a 16-bit integer, such as 40000, is TypeMismatch instead.
        ItemOutcome outcome;
        float value;
    };
    const Case cases[] = {
        {"", ItemOutcome::Accepted, 0.0F},
        {" 1 3 ", ItemOutcome::Accepted, 13.0F},
        {"1e2", ItemOutcome::Accepted, 100.0F},
        {"&H10", ItemOutcome::Accepted, 16.0F},
        {".", ItemOutcome::Accepted, 0.0F},
        {"E5", ItemOutcome::Accepted, 0.0F},
        {"-2.5", ItemOutcome::Accepted, -2.5F},
        {"7!", ItemOutcome::Accepted, 7.0F},
        {"12 \t\n", ItemOutcome::Accepted, 12.0F},
        // Trailing text or a second item.
        {"1a", ItemOutcome::Rejected, 0.0F},
        {"1,2", ItemOutcome::Rejected, 0.0F},
        {"1,", ItemOutcome::Rejected, 0.0F},
        {"1.2.3", ItemOutcome::Rejected, 0.0F},
        {"abc", ItemOutcome::Rejected, 0.0F},
        {"1 %", ItemOutcome::Rejected, 0.0F},
        {"&H1G", ItemOutcome::Rejected, 0.0F},
        {"&H 10", ItemOutcome::Rejected, 0.0F},
        {"\"5\"", ItemOutcome::Rejected, 0.0F},
        // Conversion errors, also when trailing text follows.
        {"1E39", ItemOutcome::Overflow, 0.0F},
        {"&H100000000", ItemOutcome::Overflow, 0.0F},
        {"1E39x", ItemOutcome::Overflow, 0.0F},
        {"2.5%", ItemOutcome::TypeMismatch, 0.0F},
        {"40000%", ItemOutcome::TypeMismatch, 0.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.line << '"');
        const NumberItem item = scan_number_item(c.line);
        EXPECT_EQ(item.outcome, c.outcome);
        // Exact comparison works because the expected values, such as -2.5 and 13, have exact
        // float forms. Lines not accepted must give 0.
        EXPECT_EQ(item.value, c.value);
    }
}

}  // namespace
}  // namespace values
