// Outside text made safe to show in the report.
#pragma once

#include <string>
#include <string_view>

namespace voximark {

// Outside text (argument values, modem replies) is shown with control and non-ASCII bytes
// spelt out, so nothing that arrives can move the caller's cursor or split a report line.
std::string printable(std::string_view text);

// The same, in double quotes, with quotes and backslashes escaped: the form used for exact
// byte sequences such as "ATZ\r".
std::string quoted(std::string_view text);

}  // namespace voximark
