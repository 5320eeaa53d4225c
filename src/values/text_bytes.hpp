// The bytes with a fixed meaning in items, whether typed or read from a
// text file: the line end, the quote that opens an item and the comma that
// ends one.
#pragma once

namespace values {

inline constexpr char kCarriageReturn = '\r';
inline constexpr char kLineFeed = '\n';
inline constexpr char kDoubleQuote = '"';
inline constexpr char kComma = ',';
inline constexpr char kSpace = ' ';

}  // namespace values
