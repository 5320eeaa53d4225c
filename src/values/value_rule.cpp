// The value rule: how a string item's value is taken from its bytes. The
// keyboard's line input and the text files' read item both use it.
#include "values/value_rule.hpp"
#include "values/item_blanks.hpp"
#include "values/text_bytes.hpp"

namespace values {

ValueSpan value_span(std::string_view bytes) {
    const std::size_t start = skip_item_blanks(bytes, 0);

    if (start < bytes.size() && bytes[start] == kDoubleQuote) {
        // A missing closing quote lets the value run to the end.
        const std::size_t closing = bytes.find(kDoubleQuote, start + 1);
        if (closing == std::string_view::npos) {
            return {start + 1, bytes.size() - start - 1, bytes.size()};
        }
        return {start + 1, closing - start - 1, closing + 1};
    }

    std::size_t end = bytes.find(kComma, start);
    if (end == std::string_view::npos) end = bytes.size();
    const std::size_t next = end;
    // Only spaces are trimmed: a trailing tab stays part of the value.
    while (end > start && bytes[end - 1] == kSpace) --end;
    return {start, end - start, next};
}

StringValue apply_value_rule(std::string_view bytes) {
    const ValueSpan span = value_span(bytes);
    return {std::string(bytes.substr(span.start, span.length)), span.next};
}

}  // namespace values
