// The record of each page in the system log, one line a page, as dialling programs keep.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "voximark/arguments.hpp"
#include "voximark/outcome.hpp"
#include "voximark/settings.hpp"

namespace voximark {

enum class LogLevel { Info, Warning };

// Where the page's line goes: the system log for the program, a record of their own for
// tests.
using PageLogSink = std::function<void(LogLevel level, std::string_view line)>;

// "port COM1 (/dev/ttyS0), pager 5551234, delay 10 s, outcome BUSY (while dialling the
// pager), exit status 6".
std::string page_log_line(const Request& request, Outcome outcome, std::string_view detail);

// syslog(3) with the ident VOXIMARK and the facility user. A log that cannot be written
// changes nothing else.
void write_to_system_log(LogLevel level, std::string_view line);

// Gives the sink the page's line, at level info for a page that went out and warning for any
// other outcome. Nothing happens when the settings turn the log off.
void log_page(const Settings& settings, const PageLogSink& sink, const Request& request,
              Outcome outcome, std::string_view detail);

}  // namespace voximark
