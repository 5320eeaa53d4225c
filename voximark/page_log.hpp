// The record of each page, one line a page, as dialling programs keep: in the system log, or
// in a file of the user's choosing where there is none.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "voximark/arguments.hpp"
#include "voximark/outcome.hpp"
#include "voximark/settings.hpp"

namespace voximark {

enum class LogLevel { Info, Warning };

// Where the page's line goes when it goes to the system log: the system's own for the
// program, a record of their own for tests.
using PageLogSink = std::function<void(LogLevel level, std::string_view line)>;

// "port COM1 (/dev/ttyS0), pager 5551234, delay 10 s, outcome BUSY (while dialling the
// pager), exit status 6".
std::string page_log_line(const Request& request, Outcome outcome, std::string_view detail);

// Appends the line to the log file, after the local time and the level: "2027-01-02
// 09:30:00 warning: port COM1 ...". A log that cannot be written changes nothing else.
void append_to_log_file(const std::string& path, LogLevel level, std::string_view line);

// Writes the page's line, at level info for a page that went out and warning for any other
// outcome: to the log file the settings name, else to the sink unless the settings turn the
// system log off.
void log_page(const Settings& settings, const PageLogSink& sink, const Request& request,
              Outcome outcome, std::string_view detail);

}  // namespace voximark
