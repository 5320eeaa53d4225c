// The wording of each report line.

#include "voximark/report.hpp"

#include <string>

#include "voximark/line_wrap.hpp"
#include "voximark/quoting.hpp"

namespace voximark {

// Words each event of a run and writes it to the output stream. The other methods build their text
// and end in line, whose std::endl flushes it at once. The start of a line tells its kind: "->"
// for what was sent, "<-" for what came back or failed to come, ".." for waits and notes.
void Report::line(std::string_view text) {
    out_ << text << std::endl;
}

void Report::wrapped_line(std::string_view text) {
    for (const std::string& part : wrapped(text)) line(part);
}

void Report::device(const DialPlan& plan) {
    std::string device = "device: " + printable(plan.port.device);
    if (!plan.port.name.empty()) device += " (" + plan.port.name + ")";
    wrapped_line(device);
}

void Report::sent(std::string_view command) {
    line("-> " + printable(command));
}

void Report::received(std::string_view modem_line, Received kind) {
    std::string text = "<- " + printable(modem_line);
    // Result and Answer lines get no suffix; only lines that do not count as a reply are marked.
    if (kind == Received::Echo) text += " (echo, skipped)";
    if (kind == Received::Ignored) text += " (ignored)";
    line(text);
}

void Report::more_ignored(std::size_t bytes, bool flushed_unread) {
    std::string text = std::to_string(bytes) + " more bytes from the modem ignored";
    if (flushed_unread) text += ", and the rest it had sent flushed unread";
    note(text);
}

void Report::silence(std::chrono::milliseconds timeout) {
    line("<- nothing within " + std::to_string(timeout.count()) + " ms");
}

void Report::line_lost(std::string_view reason) {
    line("<- line lost: " + std::string(reason));
}

void Report::waiting(std::chrono::seconds delay) {
    line(".. waiting " + std::to_string(delay.count()) + " s for the paging service");
}

// The text goes out as it is, so a caller with outside text applies printable first, as lock does
// for the path.
void Report::note(std::string_view text) {
    line(".. " + std::string(text));
}

void Report::never_answered(const Port& port) {
    // The name is preferred so that the suggested command is short to type: COM1 on /dev/ttyS0
    // gives "connected to COM1 (/dev/ttyS0)" and "--probe COM1". Without a name the device path
    // serves in both places.
    const std::string given = port.name.empty() ? printable(port.device) : port.name;
    const std::string where =
        port.name.empty() ? given : given + " (" + printable(port.device) + ")";
    note("the modem never answered: is it switched on and connected to " + where +
         "? VOXIMARK --probe " + given + " checks the modem alone");
}

void Report::outcome(Outcome outcome, std::string_view detail) {
    std::string text = "outcome: " + std::string(outcome_name(outcome));
    // The detail may name a device path as given, which can hold any byte.
    if (!detail.empty()) text += " (" + printable(detail) + ")";
    line(text);
}

}  // namespace voximark
