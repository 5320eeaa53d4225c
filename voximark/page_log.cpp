// The log line, and the system log it goes to in the program.

#include "voximark/page_log.hpp"

#include <syslog.h>

#include "voximark/quoting.hpp"

namespace voximark {

std::string page_log_line(const Request& request, Outcome outcome, std::string_view detail) {
    std::string port = request.port.name.empty()
                           ? printable(request.port.device)
                           : request.port.name + " (" + printable(request.port.device) + ")";
    std::string text = "port " + port + ", pager " + request.pager + ", delay " +
                       std::to_string(request.delay_seconds) + " s, outcome " +
                       std::string(outcome_name(outcome));
    if (!detail.empty()) text += " (" + printable(detail) + ")";
    text += ", exit status " + std::to_string(exit_status(outcome));
    return text;
}

void write_to_system_log(LogLevel level, std::string_view line) {
    const std::string text(line);
    ::openlog("VOXIMARK", LOG_PID, LOG_USER);
    ::syslog(level == LogLevel::Info ? LOG_INFO : LOG_WARNING, "%s", text.c_str());
    ::closelog();
}

void log_page(const Settings& settings, const PageLogSink& sink, const Request& request,
              Outcome outcome, std::string_view detail) {
    if (!settings.syslog) return;
    sink(outcome == Outcome::Paged ? LogLevel::Info : LogLevel::Warning,
         page_log_line(request, outcome, detail));
}

}  // namespace voximark
