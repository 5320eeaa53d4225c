// The record of each page in the system log, one line a page, as dialling programs keep.
#pragma once

#include <string>
#include <string_view>

#include "voximark/arguments.hpp"
#include "voximark/outcome.hpp"
#include "voximark/settings.hpp"

namespace voximark {

// "port COM1 (/dev/ttyS0), pager 5551234, delay 10 s, outcome BUSY (while dialling the
// pager), exit status 6".
std::string page_log_line(const Request& request, Outcome outcome, std::string_view detail);

// Writes the line through syslog(3) with the ident VOXIMARK and the facility user, at level
// info for a page that went out and warning for any other outcome. Nothing happens when the
// settings turn the log off, and a log that cannot be written changes nothing else.
void log_page(const Settings& settings, const Request& request, Outcome outcome,
              std::string_view detail);

}  // namespace voximark
