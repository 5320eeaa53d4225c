// The number rule: how a numeric item is read from a typed line.
//
// Two syntaxes: the radix forms &H (hexadecimal), &O and & (octal), read
// as two's-complement whole numbers; and the decimal form, with blanks
// allowed anywhere inside, an E or D exponent, and at most 18 significant
// digits. Either may end in a type mark. The decimal value is rounded to
// single precision only once, by handing its digits to std::from_chars;
// building the value through a double first would round twice.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

#include "values/item_blanks.hpp"
#include "values/number_rule.hpp"
#include "values/text_bytes.hpp"

namespace values {
namespace {

constexpr std::size_t kMaxSignificantDigits = 18;

// Exponent digits beyond this only make an overflow or a zero more certain;
// stopping here keeps the arithmetic in range.
constexpr long long kExponentCeiling = 1'000'000;

// Inside a decimal number CR is passed over too, not only the item blanks.
bool is_number_blank(char byte) {
    return is_item_blank(byte) || byte == kCarriageReturn;
}

std::size_t skip_number_blanks(std::string_view bytes, std::size_t position) {
    while (position < bytes.size() && is_number_blank(bytes[position])) ++position;
    return position;
}

bool is_digit(char byte) {
    return byte >= '0' && byte <= '9';
}

int digit_in_radix(char byte, int radix) {
    int digit = -1;
    if (is_digit(byte)) {
        digit = byte - '0';
    } else if (byte >= 'A' && byte <= 'F') {
        digit = byte - 'A' + 10;
    } else if (byte >= 'a' && byte <= 'f') {
        digit = byte - 'a' + 10;
    }
    return digit < radix ? digit : -1;
}

// From the ampersand on. No blanks are allowed inside these forms.
NumberValue read_radix_number(std::string_view bytes, std::size_t ampersand) {
    std::size_t position = ampersand + 1;
    int radix = 8;
    if (position < bytes.size() && (bytes[position] == 'H' || bytes[position] == 'h')) {
        radix = 16;
        ++position;
    } else if (position < bytes.size() && (bytes[position] == 'O' || bytes[position] == 'o')) {
        ++position;
    }

    std::uint64_t value = 0;
    bool beyond_32_bits = false;
    for (; position < bytes.size(); ++position) {
        const int digit = digit_in_radix(bytes[position], radix);
        if (digit < 0) break;
        if (!beyond_32_bits) {
            value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
            beyond_32_bits = value > 0xFFFF'FFFFU;
        }
    }
    if (beyond_32_bits) return {0.0F, ConversionError::Overflow, position};

    // Up to FFFF the value is a 16-bit word, so &HFFFF is -1; above it a
    // 32-bit one.
    const float number = value <= 0xFFFFU ? static_cast<float>(static_cast<std::int16_t>(value))
                                          : static_cast<float>(static_cast<std::int32_t>(value));
    return {number, ConversionError::None, position};
}

// The decimal form as read: significant digits (leading zeros dropped, at
// most 18 kept) and the power of ten they are scaled by.
struct DecimalText {
    bool negative = false;
    std::string digits;
    long long scale = 0;
    bool point_seen = false;
    bool exponent_negative = false;
    long long exponent = 0;

    void add_mantissa_digit(char digit) {
        if (digits.empty() && digit == '0') {
            // A leading zero: after the point it still moves the digits.
            if (point_seen) --scale;
            return;
        }
        if (digits.size() < kMaxSignificantDigits) {
            digits += digit;
            if (point_seen) --scale;
        } else if (!point_seen) {
            ++scale;
        }
    }

    void add_exponent_digit(char digit) {
        exponent = std::min(exponent * 10 + (digit - '0'), kExponentCeiling);
    }
};

enum class DecimalPart { Start, Mantissa, ExponentStart, ExponentDigits };

bool is_exponent_letter(char byte) {
    return byte == 'E' || byte == 'e' || byte == 'D' || byte == 'd';
}

// Takes `byte` into the number when it can continue it in `part`.
bool continue_decimal(DecimalText& number, DecimalPart& part, char byte) {
    switch (part) {
        case DecimalPart::Start:
        case DecimalPart::Mantissa:
            if (part == DecimalPart::Start && (byte == '+' || byte == '-')) {
                number.negative = byte == '-';
            } else if (is_digit(byte)) {
                number.add_mantissa_digit(byte);
            } else if (byte == '.' && !number.point_seen) {
                number.point_seen = true;
            } else if (is_exponent_letter(byte)) {
                part = DecimalPart::ExponentStart;
                return true;
            } else {
                return false;
            }
            part = DecimalPart::Mantissa;
            return true;
        case DecimalPart::ExponentStart:
            if (byte == '+' || byte == '-') {
                number.exponent_negative = byte == '-';
                part = DecimalPart::ExponentDigits;
                return true;
            }
            [[fallthrough]];
        case DecimalPart::ExponentDigits:
            if (!is_digit(byte)) return false;
            number.add_exponent_digit(byte);
            part = DecimalPart::ExponentDigits;
            return true;
    }
    return false;
}

// The nearest single-precision value of the decimal number.
NumberValue round_to_single(const DecimalText& number, std::size_t next) {
    // No significant digit: no digits at all, or only zeros. Either reads as
    // 0, whatever exponent follows.
    if (number.digits.empty()) return {0.0F, ConversionError::None, next};

    const long long power =
        number.scale + (number.exponent_negative ? -number.exponent : number.exponent);
    const std::string text =
        (number.negative ? "-" : "") + number.digits + "e" + std::to_string(power);
    float value = 0.0F;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Out of range on the small side rounds to zero (a positive one);
        // on the large side it is too big for single precision.
        const long long order = power + static_cast<long long>(number.digits.size()) - 1;
        if (order >= 0) return {0.0F, ConversionError::Overflow, next};
        value = 0.0F;
    }
    return {value, ConversionError::None, next};
}

NumberValue read_decimal_number(std::string_view bytes, std::size_t start) {
    DecimalText number;
    DecimalPart part = DecimalPart::Start;
    // The number ends after its last byte that counted; blanks after that
    // are not part of it, so a type mark must follow that byte directly.
    std::size_t next = start;
    for (;;) {
        const std::size_t position = skip_number_blanks(bytes, next);
        if (position == bytes.size() || !continue_decimal(number, part, bytes[position])) break;
        next = position + 1;
    }
    return round_to_single(number, next);
}

bool is_whole_in_range(float value, float lowest, float past_highest) {
    return std::trunc(value) == value && value >= lowest && value < past_highest;
}

// "!" and "#" are always accepted; "%" wants a whole 16-bit value and "&" a
// whole 32-bit one.
void apply_type_mark(std::string_view bytes, NumberValue& number) {
    if (number.next >= bytes.size()) return;
    const char mark = bytes[number.next];
    bool fits = true;
    if (mark == '%') {
        fits = is_whole_in_range(number.value, -32768.0F, 32768.0F);
    } else if (mark == '&') {
        fits = is_whole_in_range(number.value, -2147483648.0F, 2147483648.0F);
    } else if (mark != '!' && mark != '#') {
        return;
    }
    ++number.next;
    if (!fits && number.error == ConversionError::None) {
        number = {0.0F, ConversionError::TypeMismatch, number.next};
    }
}

}  // namespace

NumberValue read_number(std::string_view bytes, std::size_t start) {
    const std::size_t position = skip_item_blanks(bytes, start);
    NumberValue number = position < bytes.size() && bytes[position] == '&'
                             ? read_radix_number(bytes, position)
                             : read_decimal_number(bytes, position);
    apply_type_mark(bytes, number);
    return number;
}

}  // namespace values
