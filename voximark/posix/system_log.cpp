// Handing the line to syslog(3).

#include "voximark/posix/system_log.hpp"

#include <syslog.h>

#include <string>

namespace voximark {

// Sends one line to syslog, as LOG_INFO or else LOG_WARNING.
void write_to_system_log(LogLevel level, std::string_view line) {
    // A view need not end in a null, which %s needs.
    const std::string text(line);
    ::openlog("VOXIMARK", LOG_PID, LOG_USER);
    ::syslog(level == LogLevel::Info ? LOG_INFO : LOG_WARNING, "%s", text.c_str());
    ::closelog();
}

}  // namespace voximark
