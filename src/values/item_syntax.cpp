// The item syntax of a typed line: the program always asks for exactly one
// item, so after it only blanks may follow. A comma (a second item) or any
// other byte rejects the line, and line input asks again.
#include "values/item_syntax.hpp"
#include "values/item_blanks.hpp"
#include "values/number_rule.hpp"
#include "values/value_rule.hpp"

#include <utility>

namespace values {
namespace {

bool only_blanks_from(std::string_view line, std::size_t position) {
    return skip_item_blanks(line, position) == line.size();
}

ItemOutcome outcome_of(ConversionError error) {
    switch (error) {
        case ConversionError::None:
            return ItemOutcome::Accepted;
        case ConversionError::Overflow:
            return ItemOutcome::Overflow;
        case ConversionError::TypeMismatch:
            return ItemOutcome::TypeMismatch;
    }
    return ItemOutcome::Rejected;
}

}  // namespace

StringItem scan_string_item(std::string_view line) {
    StringValue item = apply_value_rule(line);
    if (!only_blanks_from(line, item.next)) return {};
    return {ItemOutcome::Accepted, std::move(item.value)};
}

NumberItem scan_number_item(std::string_view line) {
    const NumberValue item = read_number(line);
    // A conversion error is reported even when trailing text follows: it
    // arises while the number is read, before the rest of the line is seen.
    if (item.error != ConversionError::None) return {outcome_of(item.error), 0.0F};
    if (!only_blanks_from(line, item.next)) return {};
    return {ItemOutcome::Accepted, item.value};
}

}  // namespace values
