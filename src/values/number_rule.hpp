// The number rule for numeric items.
#pragma once

#include <cstddef>
#include <string_view>

namespace values {

enum class ConversionError { None, Overflow, TypeMismatch };

struct NumberValue {
    float value = 0.0F;
    ConversionError error = ConversionError::None;
    // Where the number (and its type mark) ends.
    std::size_t next = 0;
};

// From `start`: &H, &O and & forms, or a decimal number with blanks inside,
// an E or D exponent, at most 18 significant digits, an optional type mark,
// rounded to the nearest single-precision value.
NumberValue read_number(std::string_view bytes, std::size_t start = 0);

}  // namespace values
