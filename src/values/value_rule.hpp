// The value rule for string items, shared by the keyboard's line input and
// the text files' read item.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace values {

struct StringValue {
    std::string value;
    // Where scanning goes on: after the closing quote, at the comma, or at
    // the end of the bytes.
    std::size_t next = 0;
};

// Where the value lies in the bytes, for a caller that takes it out in
// place: bytes[start, start + length).
struct ValueSpan {
    std::size_t start = 0;
    std::size_t length = 0;
    std::size_t next = 0;
};

// Leading spaces, tabs and LFs are passed over; a value that begins with a
// double quote runs to the next double quote (or the end); any other runs
// to the first comma (or the end) and loses its trailing spaces.
ValueSpan value_span(std::string_view bytes);
StringValue apply_value_rule(std::string_view bytes);

}  // namespace values
