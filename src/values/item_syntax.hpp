// The item syntax that accepts or rejects a typed line holding one item.
#pragma once

#include <string>
#include <string_view>

namespace values {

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

// After the item only blanks (space, tab, LF) may follow up to the end of
// the line.
StringItem scan_string_item(std::string_view line);
NumberItem scan_number_item(std::string_view line);

}  // namespace values
