// The log line, and the two ways it leaves: syslog(3), or for tests a datagram in the
// syslog format to a socket of their own.

#include "voximark/page_log.hpp"

#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <ctime>

#include "posix/file_descriptor.hpp"
#include "posix/retry.hpp"
#include "voximark/quoting.hpp"

namespace voximark {

namespace {

// Builds the one-line record of a finished page and sends it to the system log or to a datagram
// socket named in the settings. log_page drives it: it stops at once when logging is off,
// otherwise picks the level, has page_log_line write the text and chooses the way out. Both ways
// use the same ident and the same facility. Nothing is returned, so a line that cannot be
// delivered is dropped without changing the result of the page.
constexpr const char* kIdent = "VOXIMARK";

// What syslog(3) sends to /dev/log: "<priority>Mmm dd hh:mm:ss ident[pid]: message".
std::string syslog_datagram(int priority, std::string_view message) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::array<char, 32> stamp{};
    // %e pads a one-digit day with a space, as in "Jan  5 09:03:07", to keep the columns of the
    // traditional syslog stamp. With C locale month names that is 15 characters, well within the
    // buffer.
    std::strftime(stamp.data(), stamp.size(), "%b %e %H:%M:%S", &local);
    std::string datagram = "<";
    datagram += std::to_string(priority);
    datagram += '>';
    datagram += stamp.data();
    datagram += ' ';
    datagram += kIdent;
    datagram += '[';
    datagram += std::to_string(::getpid());
    datagram += "]: ";
    datagram += message;
    return datagram;
}

void send_to_socket(const std::string& socket_path, int priority, std::string_view message) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must be strictly shorter than sun_path, because the copy below includes the
    // terminating null. A longer path means no log line.
    if (socket_path.size() >= sizeof(address.sun_path)) return;
    std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
    const posix::FileDescriptor fd(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0) return;
    const std::string datagram = syslog_datagram(priority, message);
    // A signal can interrupt sendto, hence the retry; other failures, such as nobody listening on
    // the socket, are ignored.
    posix::retry_on_interrupt([&] {
        return ::sendto(fd.get(), datagram.data(), datagram.size(), 0,
                        reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    });
}

}  // namespace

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

void log_page(const Settings& settings, const Request& request, Outcome outcome,
              std::string_view detail) {
    if (!settings.syslog) return;
    const int level = outcome == Outcome::Paged ? LOG_INFO : LOG_WARNING;
    const std::string line = page_log_line(request, outcome, detail);
    if (!settings.syslog_socket.empty()) {
        // The datagram carries facility and level as one number: LOG_USER (8) with LOG_INFO (6)
        // gives <14>, with LOG_WARNING (4) <12>.
        send_to_socket(settings.syslog_socket, LOG_USER | level, line);
        return;
    }
    ::openlog(kIdent, LOG_PID, LOG_USER);
    ::syslog(level, "%s", line.c_str());
    ::closelog();
}

}  // namespace voximark
