// The number rule and the value rule on arbitrary bytes: neither reads
// past its input, a number without an error is never NaN, and a string
// value is a run of the input's own bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.hpp"
#include "values/item_syntax.hpp"
#include "values/number_rule.hpp"
#include "values/value_rule.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // The first byte picks where the number is read from.
    const std::size_t start = size == 0 ? 0 : data[0] % (size + 1);
    const values::NumberValue number = values::read_number(bytes, start);
    FUZZ_CHECK(number.next >= start);
    FUZZ_CHECK(number.next <= size);
    if (number.error == values::ConversionError::None) FUZZ_CHECK(!std::isnan(number.value));

    const values::StringValue text = values::apply_value_rule(bytes);
    FUZZ_CHECK(text.next <= size);
    FUZZ_CHECK(text.value.size() <= size);
    FUZZ_CHECK(bytes.find(text.value) != std::string_view::npos);

    const values::NumberItem number_item = values::scan_number_item(bytes);
    if (number_item.outcome == values::ItemOutcome::Accepted)
        FUZZ_CHECK(!std::isnan(number_item.value));
    const values::StringItem string_item = values::scan_string_item(bytes);
    if (string_item.outcome == values::ItemOutcome::Accepted)
        FUZZ_CHECK(bytes.find(string_item.value) != std::string_view::npos);
    return 0;
}
