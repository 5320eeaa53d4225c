// The report's text written to a descriptor.
#pragma once

#include <string_view>

namespace voximark {

// Writes all of the text to fd, waiting for room as a blocking descriptor would even when
// someone else made it non-blocking; false once fd takes no more.
bool write_all_to(int fd, std::string_view text);

}  // namespace voximark
