// The conversation over a line that each system provides: what each of the line's events
// makes of a command's reply and of the report, whichever system the line belongs to. Some
// of them (a modem that never raises CTS) no pseudo-terminal can bring about.

#include <gtest/gtest.h>

#include <deque>
#include <sstream>
#include <string>
#include <utility>

#include "voximark/modem.hpp"
#include "voximark/modem_line.hpp"
#include "voximark/report.hpp"

namespace voximark {
namespace {

using Kind = LineEvent::Kind;

// A line that answers the send with one event and each wait for input with the next of its
// events, bytes arriving with each Done; TimedOut once they run out.
class ScriptedLine : public ModemLine {
  public:
    struct Input {
        LineEvent event;
        std::string bytes;
    };
    ScriptedLine(LineEvent on_send, std::deque<Input> inputs)
        : on_send_(std::move(on_send)), inputs_(std::move(inputs)) {}

    LineEvent send(std::string_view bytes, SteadyClock::time_point, Interruptible) override {
        sent += bytes;
        return on_send_;
    }
    LineEvent receive(std::string& into, SteadyClock::time_point, Interruptible) override {
        if (inputs_.empty()) return {Kind::TimedOut, {}};
        Input input = std::move(inputs_.front());
        inputs_.pop_front();
        into += input.bytes;
        return input.event;
    }
    void take_arrived(std::string&, std::size_t) override {}
    void drop_input() override {}

    std::string sent;

  private:
    LineEvent on_send_;
    std::deque<Input> inputs_;
};

TEST(VoximarkModemLineEvents, EachEventEndsTheCommandAsItShould) {
    struct Case {
        const char* name;
        LineEvent on_send;
        std::deque<ScriptedLine::Input> inputs;
        Reply::Kind reply;
        std::string reply_text;
        std::string report;
    };
    const Case cases[] = {
        {"the reply comes", {}, {{{}, "\r\nOK\r\n"}}, Reply::Kind::Result, "OK", "-> ATZ\n<- OK\n"},
        {"the reply comes in pieces",
         {},
         {{{}, "\r\nO"}, {{}, "K\r\n"}},
         Reply::Kind::Result,
         "OK",
         "-> ATZ\n<- OK\n"},
        {"the line takes nothing in time",
         {Kind::TimedOut, {}},
         {},
         Reply::Kind::Silence,
         "",
         "-> ATZ\n.. the modem took no data\n"},
        {"the line fails on sending",
         {Kind::Lost, "Input/output error"},
         {},
         Reply::Kind::LineLost,
         "Input/output error",
         "-> ATZ\n<- line lost: Input/output error\n"},
        {"a stop while sending", {Kind::Stopped, {}}, {}, Reply::Kind::Interrupted, "", "-> ATZ\n"},
        {"no reply in time",
         {},
         {},
         Reply::Kind::Silence,
         "",
         "-> ATZ\n<- nothing within 300 ms\n"},
        {"the line closes while waiting",
         {},
         {{{Kind::Lost, "the line was closed"}, ""}},
         Reply::Kind::LineLost,
         "the line was closed",
         "-> ATZ\n<- line lost: the line was closed\n"},
        {"a stop while waiting",
         {},
         {{{Kind::Stopped, {}}, ""}},
         Reply::Kind::Interrupted,
         "",
         "-> ATZ\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLine line(c.on_send, c.inputs);
        std::ostringstream out;
        Report report(out);
        Modem modem(line, report);
        const Reply reply =
            modem.command("ATZ", std::chrono::milliseconds(300), Interruptible::Yes);
        EXPECT_EQ(line.sent, "ATZ\r");
        EXPECT_EQ(reply.kind, c.reply);
        EXPECT_EQ(reply.text, c.reply_text);
        EXPECT_EQ(out.str(), c.report);
    }
}

}  // namespace
}  // namespace voximark
