// Report lines kept inside the width of a console.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace voximark {

// The widest report line that an 80-column terminal shows without wrapping it itself,
// whatever it does with the last column.
inline constexpr std::size_t kReportWidth = 79;

// Continuation lines start with this, so that they read as part of the line above.
inline constexpr std::string_view kContinuationIndent = "    ";

// The text as lines of at most `width` characters, broken at the last space that fits;
// every line after the first starts with the continuation indent. A word too long for a
// line of its own is cut at the width.
std::vector<std::string> wrapped(std::string_view text, std::size_t width = kReportWidth);

}  // namespace voximark
