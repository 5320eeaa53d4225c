// The page's log line in the system log.
#pragma once

#include <string_view>

#include "voximark/page_log.hpp"

namespace voximark {

// syslog(3) with the ident VOXIMARK and the facility user. A log that cannot be written
// changes nothing else.
void write_to_system_log(LogLevel level, std::string_view line);

}  // namespace voximark
