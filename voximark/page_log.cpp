// The log line, and the log file it goes to where there is no system log.

#include "voximark/page_log.hpp"

#include <array>
#include <ctime>
#include <fstream>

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

void append_to_log_file(const std::string& path, LogLevel level, std::string_view line) {
    const std::time_t now = std::time(nullptr);
    std::array<char, 32> stamp{};
    if (const std::tm* local = std::localtime(&now)) {
        std::strftime(stamp.data(), stamp.size(), "%Y-%m-%d %H:%M:%S", local);
    }
    std::ofstream log(path, std::ios::app | std::ios::binary);
    log << stamp.data() << (level == LogLevel::Info ? " info: " : " warning: ") << line << '\n';
}

void log_page(const Settings& settings, const PageLogSink& sink, const Request& request,
              Outcome outcome, std::string_view detail) {
    const LogLevel level = outcome == Outcome::Paged ? LogLevel::Info : LogLevel::Warning;
    if (!settings.log_file.empty()) {
        append_to_log_file(settings.log_file, level, page_log_line(request, outcome, detail));
    } else if (settings.syslog) {
        sink(level, page_log_line(request, outcome, detail));
    }
}

}  // namespace voximark
