// The number rule: the decimal form with blanks, exponents and the
// 18-digit limit, the &H/&O/& forms, type marks and conversion errors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <string_view>

#include "values/number_rule.hpp"

namespace values {
namespace {

struct Case {
    std::string_view input;
    float value;
    ConversionError error;
    std::size_t next;  // where the number, with its type mark, ends
};

constexpr auto None = ConversionError::None;
constexpr auto Overflow = ConversionError::Overflow;
constexpr auto TypeMismatch = ConversionError::TypeMismatch;

template <std::size_t N>
void expect_reads(const Case (&cases)[N]) {
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.input << '"');
        const NumberValue number = read_number(c.input);
        EXPECT_EQ(number.value, c.value);
        EXPECT_EQ(number.error, c.error);
        EXPECT_EQ(number.next, c.next);
    }
}

TEST(NumberRule, ReadsTheDecimalForm) {
    const Case cases[] = {
        {"1", 1.0F, None, 1},
        {"  42", 42.0F, None, 4},
        {"-2.5", -2.5F, None, 4},
        {"+7", 7.0F, None, 2},
        {"007", 7.0F, None, 3},
        {".25", 0.25F, None, 3},
        {"1.5e-1", 0.15F, None, 6},
        {"1e2", 100.0F, None, 3},
        {"1E2", 100.0F, None, 3},
        {"1d2", 100.0F, None, 3},
        {"1D+2", 100.0F, None, 4},
        {"25E-1", 2.5F, None, 5},
        // A letter without digits is exponent 0.
        {"1e", 1.0F, None, 2},
        {"3D-", 3.0F, None, 3},
        // The number ends at the first byte that cannot continue it.
        {"1.2.3", 1.2F, None, 3},
        {"1-2", 1.0F, None, 1},
        {"12a", 12.0F, None, 2},
        {"1,2", 1.0F, None, 1},
        {"1e5e5", 100000.0F, None, 3},
        {"+-1", 0.0F, None, 1},
    };
    expect_reads(cases);
}

TEST(NumberRule, PassesBlanksInsideTheNumber) {
    const Case cases[] = {
        {" 1 3 ", 13.0F, None, 4},
        {"1\t2\n3\r4", 1234.0F, None, 7},
        {"- 5", -5.0F, None, 3},
        {"1 . 5", 1.5F, None, 5},
        {"2 e 1", 20.0F, None, 5},
        {"2E - 1", 0.2F, None, 6},
        // Blanks after the last byte of the number are not part of it.
        {"12  x", 12.0F, None, 2},
    };
    expect_reads(cases);
}

TEST(NumberRule, ReadsZeroWithoutDigitsBeforeTheExponent) {
    const Case cases[] = {
        {"", 0.0F, None, 0},
        {" \t\n", 0.0F, None, 3},
        {".", 0.0F, None, 1},
        {"-", 0.0F, None, 1},
        {"E5", 0.0F, None, 2},
        {"d", 0.0F, None, 1},
        {"-.e-7", 0.0F, None, 5},
        {"x", 0.0F, None, 0},
        // Zeros are digits; an exponent does not change them.
        {"0E39", 0.0F, None, 4},
        {"000.000", 0.0F, None, 7},
    };
    expect_reads(cases);
}

TEST(NumberRule, NegativeZeroReadsAsZero) {
    EXPECT_FALSE(std::signbit(read_number("-0").value));
    EXPECT_FALSE(std::signbit(read_number("-1E-60").value));
}

TEST(NumberRule, UsesAtMostEighteenSignificantDigits) {
    const Case cases[] = {
        // 1 + 3 * 2^-24 lies exactly halfway between two floats and rounds
        // up to even; cut to its first 18 digits it lies below halfway.
        {"1.000000178813934326171875", 0x1.000002p0F, None, 26},
        {"1.00000017881393432", 0x1.000002p0F, None, 19},
        {"1.0000001788139343262", 0x1.000002p0F, None, 21},
        // Just above halfway in 18 digits; cut to 17 it would fall below.
        {"1.00000017881393433", 0x1.000004p0F, None, 19},
        // Digits beyond the 18th still scale the value.
        {"100000000000000000000000000000000000000", 1e38F, None, 39},
        {"12345678901234567890123", 12345678901234567890123.0F, None, 23},
        // Leading zeros are not significant.
        {"0.0000000000000000000000000000001", 1e-31F, None, 33},
        {"0000000000000000000000000000000000000000012", 12.0F, None, 43},
    };
    expect_reads(cases);
}

TEST(NumberRule, RoundsToTheNearestSinglePrecisionValue) {
    const Case cases[] = {
        {"16777217", 16777216.0F, None, 8},  // halfway: to even
        {"16777219", 16777220.0F, None, 8},  // halfway: to even
        {"16777217.000001", 16777218.0F, None, 15},
        {"0.1", 0.1F, None, 3},
        {"3.4028235E38", std::numeric_limits<float>::max(), None, 12},
        {"-3.4028235E38", std::numeric_limits<float>::lowest(), None, 13},
        {"1.17549435E-38", std::numeric_limits<float>::min(), None, 14},
        // Tiny values become denormals or zero, never an error.
        {"1.4E-45", std::numeric_limits<float>::denorm_min(), None, 7},
        {"8E-46", std::numeric_limits<float>::denorm_min(), None, 5},
        {"7E-46", 0.0F, None, 5},
        {"1E-60", 0.0F, None, 5},
        {"1E-9999999999", 0.0F, None, 13},
    };
    expect_reads(cases);
}

TEST(NumberRule, ReportsOverflowForValuesTooLargeForSinglePrecision) {
    const Case cases[] = {
        {"1E39", 0.0F, Overflow, 4},
        {"-1E39", 0.0F, Overflow, 5},
        {"3.4028236E38", 0.0F, Overflow, 12},
        {"1000000000000000000000000000000000000000", 0.0F, Overflow, 40},
        {"1E9999999999", 0.0F, Overflow, 12},
        {"0.0001E43", 0.0F, Overflow, 9},
    };
    expect_reads(cases);
}

TEST(NumberRule, ReadsTheHexadecimalAndOctalForms) {
    const Case cases[] = {
        {"&H10", 16.0F, None, 4},
        {"&h1f", 31.0F, None, 4},
        {" &HaBc", 2748.0F, None, 6},
        {"&H7FFF", 32767.0F, None, 6},
        {"&H8000", -32768.0F, None, 6},
        {"&HFFFF", -1.0F, None, 6},
        {"&H10000", 65536.0F, None, 7},
        {"&H7FFFFFFF", 2147483648.0F, None, 10},
        {"&H80000000", -2147483648.0F, None, 10},
        {"&HFFFFFFFF", -1.0F, None, 10},
        {"&H0000000000FF", 255.0F, None, 14},
        {"&O17", 15.0F, None, 4},
        {"&o17", 15.0F, None, 4},
        {"&17", 15.0F, None, 3},
        {"&177777", -1.0F, None, 7},
        {"&200000", 65536.0F, None, 7},
        {"&37777777777", -1.0F, None, 12},
        // The form ends at the first byte that is not one of its digits.
        {"&18", 1.0F, None, 2},
        {"&O9", 0.0F, None, 2},
        {"&HG", 0.0F, None, 2},
        {"&H 10", 0.0F, None, 2},
        {"&H", 0.0F, None, 2},
        {"&", 0.0F, None, 1},
        // More than 32 bits.
        {"&H100000000", 0.0F, Overflow, 11},
        {"&40000000000", 0.0F, Overflow, 12},
    };
    expect_reads(cases);
}

TEST(NumberRule, ChecksTypeMarks) {
    const Case cases[] = {
        {"2.5!", 2.5F, None, 4},
        {"2.5#", 2.5F, None, 4},
        {"12%", 12.0F, None, 3},
        {"2.5%", 0.0F, TypeMismatch, 4},
        {"32767%", 32767.0F, None, 6},
        {"-32768%", -32768.0F, None, 7},
        {"32768%", 0.0F, TypeMismatch, 6},
        {"-32769%", 0.0F, TypeMismatch, 7},
        {"1E4%", 10000.0F, None, 4},
        {"65536&", 65536.0F, None, 6},
        {"2.5&", 0.0F, TypeMismatch, 4},
        {"2147483520&", 2147483520.0F, None, 11},
        {"-2147483648&", -2147483648.0F, None, 12},
        // 2147483647 rounds to 2^31 in single precision.
        {"2147483647&", 0.0F, TypeMismatch, 11},
        {"&HFFFF%", -1.0F, None, 7},
        {"&H10000%", 0.0F, TypeMismatch, 8},
        {"&H10000&", 65536.0F, None, 8},
        // Overflow is reported before the mark is looked at.
        {"1E39%", 0.0F, Overflow, 5},
        // Only one mark, and only directly after the number.
        {"1!!", 1.0F, None, 2},
        {"1 %", 1.0F, None, 1},
    };
    expect_reads(cases);
}

TEST(NumberRule, StartsWhereItIsTold) {
    const NumberValue number = read_number("ab 12,x", 2);
    EXPECT_EQ(number.value, 12.0F);
    EXPECT_EQ(number.error, ConversionError::None);
    EXPECT_EQ(number.next, 5U);
}

}  // namespace
}  // namespace values
