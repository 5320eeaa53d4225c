// Reading items from bytes: the value rule for string items (shared by the
// keyboard and the text files), the number rule for numeric items, and the
// item syntax that accepts or rejects a typed line holding one item.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace console {

struct StringValue {
    std::string value;
    // Where scanning goes on: after the closing quote, at the comma, or at
    // the end of the bytes.
    std::size_t next = 0;
};

// The value rule: leading spaces, tabs and LFs are passed over; a value
// that begins with a double quote runs to the next double quote (or the
// end); any other runs to the first comma (or the end) and loses its
// trailing spaces.
StringValue apply_value_rule(std::string_view bytes);

enum class ConversionError { None, Overflow, TypeMismatch };

struct NumberValue {
    float value = 0.0F;
    ConversionError error = ConversionError::None;
    // Where the number (and its type mark) ends.
    std::size_t next = 0;
};

// The number rule, from `start`: &H, &O and & forms, or a decimal number
// with blanks inside, an E or D exponent, at most 18 significant digits,
// an optional type mark, rounded to the nearest single-precision value.
NumberValue read_number(std::string_view bytes, std::size_t start = 0);

// The outcome of scanning a typed line for its one item.
enum class ItemOutcome {
    Accepted,
    Rejected,      // "Redo from start"
    Overflow,      // "Overflow", then "Redo from start"
    TypeMismatch,  // "Type mismatch", then "Redo from start"
};

struct StringItem {
    ItemOutcome outcome = ItemOutcome::Rejected;
    std::string value;
};

struct NumberItem {
    ItemOutcome outcome = ItemOutcome::Rejected;
    float value = 0.0F;
};

// The item syntax for a line that must hold exactly one item: after the
// item only blanks (space, tab, LF) may follow up to the end of the line.
StringItem scan_string_item(std::string_view line);
NumberItem scan_number_item(std::string_view line);

}  // namespace console
