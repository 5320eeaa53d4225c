// The report VOXIMARK writes on standard output while it works.
#pragma once

#include <chrono>
#include <ostream>
#include <string_view>

#include "voximark/dial_plan.hpp"
#include "voximark/outcome.hpp"

namespace voximark {

// What the modem sent back, as far as the conversation is concerned.
enum class Received {
    Result,   // the reply to the command
    Echo,     // the command itself, echoed
    Ignored,  // any other line
    Answer,   // a line of what the command asked for, before the result word
};

// The run as the caller reads it on standard output, one line per event, each flushed at
// once so that a reader sees the run as it happens. The last line names the outcome.
class Report {
  public:
    explicit Report(std::ostream& out) : out_(out) {}

    void line(std::string_view text);
    // A line that may hold the caller's values, of any length: broken to fit the console.
    void wrapped_line(std::string_view text);
    // The device opened for the plan's port; the system's own lines about the line follow.
    void device(const DialPlan& plan);
    void sent(std::string_view command);
    void received(std::string_view modem_line, Received kind);
    // The modem's lines that answered nothing and were not shown, in bytes, and whether
    // more was flushed without being read.
    void more_ignored(std::size_t bytes, bool flushed_unread);
    void silence(std::chrono::milliseconds timeout);
    void line_lost(std::string_view reason);
    void waiting(std::chrono::seconds delay);
    void note(std::string_view text);
    // A modem silent from the first command on: most often off, or on another port.
    void never_answered(const Port& port);
    void outcome(Outcome outcome, std::string_view detail);

  private:
    std::ostream& out_;
};

}  // namespace voximark
