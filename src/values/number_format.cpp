// Print number's text: the sign character, then the magnitude rounded to 7
// significant digits in the plain form or the exponent form.
//
// The rounding works on the exact decimal value of the float, so that an
// eighth digit of 5 or more always rounds up; rounding the shortest
// round-trip text instead, or printf's round-half-even, gets some values
// wrong by one in the last digit.
#include "values/number_format.hpp"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

namespace values {
namespace {

constexpr int kSignificantDigits = 7;

// Enough for every digit of every float: the exact expansion of the
// smallest denormal has 105 significant digits.
constexpr int kExactPrecision = 120;

// A positive magnitude as D x 10^exponent, D having no trailing zeros.
struct RoundedDecimal {
    std::string digits;
    int exponent = 0;
};

RoundedDecimal round_to_significant_digits(float magnitude) {
    char text[kExactPrecision + 16];
    const auto written = std::to_chars(text, text + sizeof text, magnitude,
                                       std::chars_format::scientific, kExactPrecision);
    const std::string_view exact(text, static_cast<std::size_t>(written.ptr - text));

    // "d.ddd...e±XX": the leading digit, the fraction digits, the exponent.
    const std::size_t exponent_mark = exact.find('e');
    std::string all_digits;
    all_digits += exact[0];
    all_digits += exact.substr(2, exponent_mark - 2);
    int leading_exponent = 0;
    const std::string_view exponent_text = exact.substr(exponent_mark + 1);
    const char* exponent_start = exponent_text.data() + (exponent_text[0] == '+' ? 1 : 0);
    std::from_chars(exponent_start, exponent_text.data() + exponent_text.size(), leading_exponent);

    std::string digits = all_digits.substr(0, kSignificantDigits);
    if (all_digits[kSignificantDigits] >= '5') {
        int position = kSignificantDigits - 1;
        while (position >= 0 && digits[static_cast<std::size_t>(position)] == '9') {
            digits[static_cast<std::size_t>(position)] = '0';
            --position;
        }
        if (position >= 0) {
            ++digits[static_cast<std::size_t>(position)];
        } else {
            // 9999999 carried over into a new leading digit.
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++leading_exponent;
        }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    const int digit_count = static_cast<int>(digits.size());
    return {digits, leading_exponent - (digit_count - 1)};
}

std::string plain_form(const RoundedDecimal& number) {
    const int digit_count = static_cast<int>(number.digits.size());
    const int whole_digits = digit_count + number.exponent;
    if (number.exponent >= 0) {
        return number.digits + std::string(static_cast<std::size_t>(number.exponent), '0');
    }
    if (whole_digits >= 1) {
        const auto split = static_cast<std::size_t>(whole_digits);
        return number.digits.substr(0, split) + "." + number.digits.substr(split);
    }
    // No zero before the point: .5, .0000001.
    std::string text = ".";
    text.append(static_cast<std::size_t>(-whole_digits), '0');
    text += number.digits;
    return text;
}

std::string exponent_form(const RoundedDecimal& number) {
    std::string text(1, number.digits[0]);
    if (number.digits.size() > 1) {
        text += '.';
        text.append(number.digits, 1);
    }
    const int shown_exponent = number.exponent + static_cast<int>(number.digits.size()) - 1;
    text += shown_exponent < 0 ? "E-" : "E+";
    const int exponent_magnitude = shown_exponent < 0 ? -shown_exponent : shown_exponent;
    if (exponent_magnitude < 10) text += '0';
    text += std::to_string(exponent_magnitude);
    return text;
}

}  // namespace

std::string format_number(float value) {
    const std::string sign = std::signbit(value) && value != 0.0F ? "-" : " ";
    // The program never makes these; show them plainly rather than as digits.
    if (std::isnan(value)) return " NAN";
    if (std::isinf(value)) return sign + "INF";
    if (value == 0.0F) return " 0";

    const RoundedDecimal number = round_to_significant_digits(std::fabs(value));
    const int digit_count = static_cast<int>(number.digits.size());
    const bool plain = number.exponent >= -7 && number.exponent <= 7 &&
                       digit_count + number.exponent <= kSignificantDigits;
    return sign + (plain ? plain_form(number) : exponent_form(number));
}

}  // namespace values
