// The command-and-reply conversation with a Hayes modem.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "voximark/modem_line.hpp"
#include "voximark/report.hpp"
#include "voximark/result_words.hpp"

namespace voximark {

// What the lines before the result word are: noise to skip while paging, or the answer
// itself, as the probe's ATI brings the modem's name.
enum class OtherLines { Skip, Answer };

struct Reply {
    enum class Kind {
        Result,       // a result word arrived
        Silence,      // no result word before the time-out
        LineLost,     // the line closed or failed
        Interrupted,  // the run was asked to stop
    };
    Kind kind = Kind::Silence;
    ResultWord word = ResultWord::Ok;  // for Result
    std::string text;                  // the result line as received, or why the line was lost

    bool ok() const { return kind == Kind::Result && word == ResultWord::Ok; }
};

// The conversation with a Hayes modem on an open line: one command out, lines in until a
// result word or the deadline. Echoed commands and other lines are skipped, so the same
// conversation works whether or not the modem echoes and whatever banner it prints. What
// the modem sent before a command (a reply that came after its time-out, a line during the
// wait) is reported and dropped, never taken as that command's reply. Of the lines that
// answer nothing, each command shows the first few and sums up the rest in bytes.
class Modem {
  public:
    Modem(ModemLine& line, Report& report) : line_(line), report_(report) {}

    Reply command(std::string_view command, std::chrono::milliseconds timeout,
                  Interruptible interruptible, OtherLines other_lines = OtherLines::Skip);

  private:
    Reply converse(std::string_view command, std::chrono::milliseconds timeout,
                   Interruptible interruptible, OtherLines other_lines);

    std::optional<Reply> send(std::string_view bytes, SteadyClock::time_point deadline,
                              Interruptible interruptible);
    std::optional<Reply> receive(SteadyClock::time_point deadline, Interruptible interruptible);
    void drop_earlier_lines();
    std::optional<std::string> take_line();
    void ignore(const std::string& line);

    ModemLine& line_;
    Report& report_;
    std::string pending_;  // received bytes not yet taken as lines
    // Lines of the current command that answered nothing: the first few are shown, the
    // bytes of the rest counted for one line at the end of the command.
    int ignored_lines_shown_ = 0;
    std::size_t ignored_bytes_ = 0;
    bool flushed_unread_ = false;  // more of a flood was dropped without being read
};

}  // namespace voximark
