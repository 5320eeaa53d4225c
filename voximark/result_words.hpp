// The result words a modem answers with, in their many spellings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace voximark {

enum class ResultWord {
    Ok,
    Connect,
    Ring,
    NoCarrier,
    Error,
    NoDialtone,
    Busy,
    NoAnswer,
    Delayed,
    Blacklisted,
};

// A modem line in upper case with spaces and tabs dropped. Vendors spell the same result
// "NO DIALTONE", "NO DIAL TONE" or "NODIALTONE", so words are compared in this form, and
// so are echoed commands.
std::string squeezed(std::string_view line);

// The result word a modem line carries, in verbose or numeric form, or nothing for any
// other line (a banner, an echo, noise).
std::optional<ResultWord> match_result(std::string_view line);

// The usual verbose spelling, as reports show it.
std::string_view word_name(ResultWord word);

}  // namespace voximark
