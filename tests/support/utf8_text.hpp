// UTF-8, as a terminal sends and shows text, for the test harnesses. The
// tests keep their own coding rather than the program's, so that a fault
// in the program's cannot hide itself.
#pragma once

#include <string>
#include <string_view>

namespace testing_support {

// UTF-8 of one code point.
std::string utf8(char32_t code_point);
// The code points of UTF-8 text.
std::u32string code_points(std::string_view utf8_text);

}  // namespace testing_support
