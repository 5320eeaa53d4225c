// Print number's text for single-precision values: sign character, at most
// 7 significant digits, plain or exponent form.
#include "values/number_format.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

namespace values {
namespace {

struct Case {
    float value;
    const char* expected;
};

template <std::size_t N>
void expect_formats(const Case (&cases)[N]) {
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "value " << c.value << " expected \"" << c.expected << '"');
        EXPECT_EQ(format_number(c.value), c.expected);
    }
}

TEST(NumberFormat, ShowsTheValuesTheScreensUse) {
    const Case cases[] = {
        {1.0F, " 1"},
        {13.0F, " 13"},
        {0.0F, " 0"},
        {-2.5F, "-2.5"},
        {0.5F, " .5"},
        {100.0F, " 100"},
        {1234567.0F, " 1234567"},
        {12345678.0F, " 1.234568E+07"},
        {10000000.0F, " 1E+07"},
        {0.0000001F, " .0000001"},
        {0.00000015F, " 1.5E-07"},
        {1.0F / 3.0F, " .3333333"},
        {0.01234567F, " 1.234567E-02"},
        {-1.0F, "-1"},
        {-0.25F, "-.25"},
        {-12345678.0F, "-1.234568E+07"},
    };
    expect_formats(cases);
}

TEST(NumberFormat, NegativeZeroShowsAsZero) {
    EXPECT_EQ(format_number(-0.0F), " 0");
}

// The plain form holds while -7 <= e <= 7 and n + e <= 7 for D x 10^e with
// n digits; just past either edge the exponent form takes over.
TEST(NumberFormat, SwitchesToExponentFormAtTheEdges) {
    const Case cases[] = {
        {9999999.0F, " 9999999"},         // n + e = 7
        {1000000.0F, " 1000000"},         // n = 1, e = 6
        {12345670.0F, " 1.234567E+07"},   // n + e = 8
        {123.4567F, " 123.4567"},         // n = 7, e = -4
        {0.1234567F, " .1234567"},        // n + e = 0, e = -7
        {0.0000012F, " .0000012"},        // n = 2, e = -7
        {0.00000012F, " 1.2E-07"},        // e = -8
        {0.01F, " .01"},                  //
        {0.001234567F, " 1.234567E-03"},  // n = 7, e = -9
        {1e-8F, " 1E-08"},                //
        {1e10F, " 1E+10"},                //
        {1.5e20F, " 1.5E+20"},            //
    };
    expect_formats(cases);
}

TEST(NumberFormat, RoundsTheExactValueHalfUp) {
    const Case cases[] = {
        // Exactly representable ties: half-even would give 1.234566 and 1.234564.
        {12345665.0F, " 1.234567E+07"},
        {12345645.0F, " 1.234565E+07"},
        // The shortest round-trip text is 1.0236005, but the float is
        // 1.02360045909..., so the eighth digit is 4.
        {1.0236005F, " 1.0236"},
        // 2.691285499999999608...E-33: rounding first to 14 digits or
        // fewer would turn the 4 into a 5.
        {2.6912855e-33F, " 2.691285E-33"},
        // Carries through all seven digits.
        {1.9999999F, " 2"},          // 1.99999988079...
        {9.9999995e-17F, " 1E-16"},  // 9.99999950687...E-17
        {9.9999995e-33F, " 1E-32"},  // 9.99999950273...E-33
        // Rounding leaves trailing zeros, which are dropped.
        {1.0000001F, " 1"},  // 1.00000011920...
        {2.0000002F, " 2"},  // 2.00000023841...
        {16777215.0F, " 1.677722E+07"},
    };
    expect_formats(cases);
}

TEST(NumberFormat, ReachesTheEndsOfTheFloatRange) {
    const Case cases[] = {
        {std::numeric_limits<float>::max(), " 3.402823E+38"},
        {std::numeric_limits<float>::lowest(), "-3.402823E+38"},
        {std::numeric_limits<float>::min(), " 1.175494E-38"},
        {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
    };
    expect_formats(cases);
}

TEST(NumberFormat, ShowsValuesTheProgramNeverMakesPlainly) {
    EXPECT_EQ(format_number(std::numeric_limits<float>::infinity()), " INF");
    EXPECT_EQ(format_number(-std::numeric_limits<float>::infinity()), "-INF");
    EXPECT_EQ(format_number(std::nanf("")), " NAN");
}

}  // namespace
}  // namespace values
