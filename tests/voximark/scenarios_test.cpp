// VOXIMARK as Tonequil runs it, against a fake modem on a pseudo-terminal.
#include <sys/resource.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>

#include "voximark/child_process.hpp"
#include "voximark/fake_modem.hpp"
#include "voximark/page_script.hpp"

namespace voximark_test {
namespace {

struct Case {
    const char* name;
    ModemScript modem;
    std::string sent;  // every byte the modem gets, in order
    int status;
    std::string outcome;  // the start of the last report line
    std::string pager = "5551234";
    std::string report_holds = {};        // how skipped lines show in the report
    std::string conversation_holds = {};  // the order of commands and replies, as the modem saw it
};

using Answers = std::vector<ModemScript::Answer>;
using std::chrono_literals::operator""ms;

std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

const Case kCases[] = {
    {"happy", {}, kWholePage, 0, "outcome: paged"},
    {"ERROR on reset",
     {.answers = Answers{{"ATZ", "ERROR"}}},
     kReset + kHangUp,
     8,
     "outcome: ERROR (while resetting the modem)"},
    {"NO DIALTONE",
     {.answers = Answers{{"ATDT5551234;", "NO DIALTONE"}}},
     kReset + kSetUp + kDialPager + kHangUp,
     5,
     "outcome: NO DIALTONE (while dialling the pager)"},
    {"BUSY",
     {.answers = Answers{{"ATDT5551234;", "BUSY"}}},
     kReset + kSetUp + kDialPager + kHangUp,
     6,
     "outcome: BUSY (while dialling the pager)"},
    {"NO CARRIER",
     {.answers = Answers{{"ATDT5551234;", "NO CARRIER"}}},
     kReset + kSetUp + kDialPager + kHangUp,
     7,
     "outcome: NO CARRIER (while dialling the pager)"},
    {"ERROR on dial",
     {.answers = Answers{{"ATDT5551234;", "ERROR"}}},
     kReset + kSetUp + kDialPager + kHangUp,
     8,
     "outcome: ERROR (while dialling the pager)"},
    {"BUSY on the callback",
     {.answers = Answers{{"ATDT5556789#;", "BUSY"}}},
     kWholePage,
     6,
     "outcome: BUSY (while sending the callback number)"},
    {"NO ANSWER behind @",
     {.answers = Answers{{"ATDT5551234@;", "NO ANSWER"}}},
     kReset + kSetUp + "ATDT5551234@;\r" + kHangUp,
     10,
     "outcome: NO ANSWER (while dialling the pager)",
     "5551234@"},
    {"CONNECT from a pager line",
     {.answers = Answers{{"ATDT5551234;", "CONNECT 9600"}}},
     kReset + kSetUp + kDialPager + kHangUp,
     11,
     "outcome: unexpected reply (CONNECT 9600 while dialling the pager)"},
    {"silent modem",
     {.otherwise = ""},
     "ATZ\rAT\r" + kHangUp,
     4,
     "outcome: no answer from the modem (while resetting the modem)"},
    {"silent on dial",
     {.answers = Answers{{"ATDT5551234;", ""}}},
     kReset + kSetUp + kDialPager + kHangUp,
     4,
     "outcome: no answer from the modem (while dialling the pager)"},
    {"ATZ unanswered, AT answered",
     {.answers = Answers{{"ATZ", ""}}},
     "ATZ\rAT\r" + kSetUp + kDialPager + kDialCallback + kHangUp,
     0,
     "outcome: paged"},
    {"echo on", {.echo = true}, kWholePage, 0, "outcome: paged"},
    {"echo on, NO DIAL TONE",
     {.answers = Answers{{"ATDT5551234;", "NO DIAL TONE"}}, .echo = true},
     kReset + kSetUp + kDialPager + kHangUp,
     5,
     "outcome: NO DIALTONE",
     "5551234",
     "-> ATDT5551234;\n<- ATDT5551234; (echo, skipped)\n<- NO DIAL TONE\n"},
    {"NODIALTONE",
     {.answers = Answers{{"ATDT5551234;", "NODIALTONE"}}},
     kReset + kSetUp + kDialPager + kHangUp,
     5,
     "outcome: NO DIALTONE"},
    {"mixed case No Carrier",
     {.answers = Answers{{"ATDT5551234;", "No Carrier"}}},
     kReset + kSetUp + kDialPager + kHangUp,
     7,
     "outcome: NO CARRIER"},
    {"numeric reply to ATZ", {.answers = Answers{{"ATZ", "0"}}}, kWholePage, 0, "outcome: paged"},
    {"banner and RING skipped",
     {.answers = Answers{{"ATZ", "Hayes Smartmodem 2400\r\nOK"}, {"ATDT5551234;", "RING\r\nOK"}}},
     kWholePage,
     0,
     "outcome: paged",
     "5551234",
     "-> ATZ\n<- Hayes Smartmodem 2400 (ignored)\n<- OK\n"},
    // The reset answers after its time-out, while the retry waits, and the retry's own OK
    // follows. That OK answers nothing still to come: were it taken for the next reply, each
    // later command would get the one before's OK, and the callback would go out while the
    // pager was still being dialled, which aborts that dial.
    {"reset answered late",
     {.answers = Answers{{"ATZ", "OK", 500ms}, {"ATDT5551234;", "OK", 100ms}}},
     "ATZ\rAT\r" + kSetUp + kDialPager + kDialCallback + kHangUp,
     0,
     "outcome: paged",
     "5551234",
     "-> ATZ\n<- nothing within 300 ms\n-> AT\n<- OK\n<- OK (ignored)\n-> ATE0V1Q0X4\n<- OK\n",
     "> ATE0V1Q0X4\n< OK\n> ATDT5551234;\n< OK\n> ATDT5556789#;\n< OK\n> ATH0\n< OK\n"},
    // A babbling modem: two lines show what it says, the rest are summed up in bytes.
    {"a flood of lines before OK",
     {.answers = Answers{{"ATZ", repeated("BABBLE\r\n", 100) + "OK"}}},
     kWholePage,
     0,
     "outcome: paged",
     "5551234",
     "-> ATZ\n<- BABBLE (ignored)\n<- BABBLE (ignored)\n<- OK\n"
     ".. 588 more bytes from the modem ignored\n-> ATE0V1Q0X4\n"},
    // Past a bound, what the modem sent between two commands is flushed unread.
    {"a flood after OK",
     {.answers = Answers{{"ATDT5551234;", "OK\r\n" + repeated("BABBLE\r\n", 3000)}}},
     kWholePage,
     0,
     "outcome: paged",
     "5551234",
     ", and the rest it had sent flushed unread\n"},
    {"unplugged mid-dial",
     {.unplug_on = "ATDT5551234;"},
     kReset + kSetUp + kDialPager,
     9,
     "outcome: line lost"},
};

// A script that keeps a reply back, or sends it late, has VOXIMARK wait out a time-out: that
// is the case under test, and short time-outs keep it quick. Every other run gets its replies
// at once, and time-outs that a loaded machine cannot run out.
bool waits_out_silence(const ModemScript& script) {
    if (script.otherwise.empty()) return true;
    for (const auto& answer : script.answers) {
        if (answer.reply.empty() || answer.delay.count() > 0) return true;
    }
    return false;
}

TEST(VoximarkScenarios, EachModemAnswerEndsAsExpected) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        FakeModem modem(c.modem);
        const termios before = modem.line_settings();
        const ChildResult run = run_voximark({"0", modem.slave_path(), c.pager, "5556789"},
                                             waits_out_silence(c.modem) ? kQuick : kPatient);
        SCOPED_TRACE("report:\n" + run.out + run.err);
        EXPECT_EQ(modem.finish(), c.sent);
        EXPECT_EQ(run.exit_status(), c.status);
        EXPECT_EQ(run.last_line().rfind(c.outcome, 0), 0u) << run.last_line();
        // Hanging up is attempted on every way out, even when the line is gone.
        EXPECT_NE(run.out.find("-> ATH0\n"), std::string::npos);
        EXPECT_NE(run.out.find(c.report_holds), std::string::npos);
        EXPECT_NE(modem.conversation().find(c.conversation_holds), std::string::npos)
            << modem.conversation();
        if (c.modem.unplug_on.empty()) {
            EXPECT_TRUE(same_line_settings(modem.line_settings(), before));
        }
    }
}

// A modem that never answers is most often off or on another port: the report ends with the
// way to check it on its own, but not when the modem answered before it fell silent.
TEST(VoximarkScenarios, AModemSilentFromTheStartPointsAtTheProbe) {
    struct Silence {
        const char* name;
        ModemScript modem;
        bool by_com_port;
        bool hint;
    };
    const Silence cases[] = {
        {"silent, on COM1", {.otherwise = ""}, true, true},
        {"silent, on a device path", {.otherwise = ""}, false, true},
        {"silent only on dialling", {.answers = Answers{{"ATDT5551234;", ""}}}, true, false},
    };
    for (const Silence& c : cases) {
        SCOPED_TRACE(c.name);
        FakeModem modem(c.modem);
        std::map<std::string, std::string> settings = kQuick;
        settings["VOXIMARK_COM1"] = modem.slave_path();
        const std::string port = c.by_com_port ? "COM1" : modem.slave_path();
        const ChildResult run = run_voximark({"0", port, "5551234", "5556789"}, settings);
        SCOPED_TRACE("report:\n" + run.out + run.err);
        modem.finish();
        EXPECT_EQ(run.exit_status(), 4);
        const std::string where =
            c.by_com_port ? "COM1 (" + modem.slave_path() + ")" : modem.slave_path();
        const std::string hint =
            ".. the modem never answered: is it switched on and connected "
            "to " +
            where + "? VOXIMARK --probe " + port +
            " checks the modem alone\noutcome: no answer from the modem";
        EXPECT_EQ(run.out.find(hint) != std::string::npos, c.hint) << hint;
        EXPECT_EQ(run.out.find("never answered") != std::string::npos, c.hint);
    }
}

TEST(VoximarkScenarios, WaitsTheDelayBetweenTheDialsAndReportsEachStep) {
    FakeModem modem({});
    const auto start = std::chrono::steady_clock::now();
    const ChildResult run = run_voximark({"1", modem.slave_path(), "555-1234", "5556789"});
    const auto elapsed = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(modem.finish(), kWholePage);
    EXPECT_EQ(run.exit_status(), 0);
    EXPECT_EQ(run.out, "device: " + modem.slave_path() +
                           "\n"
                           "line: 9600 bps, 8N1, RTS/CTS off, CLOCAL, HUPCL\n"
                           "lock: " +
                           test_lock_dir() + "/" + modem.lock_file_name() +
                           "\n"
                           "-> ATZ\n"
                           "<- OK\n"
                           "-> ATE0V1Q0X4\n"
                           "<- OK\n"
                           "-> ATDT5551234;\n"
                           "<- OK\n"
                           ".. waiting 1 s for the paging service\n"
                           "-> ATDT5556789#;\n"
                           "<- OK\n"
                           "-> ATH0\n"
                           "<- OK\n"
                           "outcome: paged\n");
    EXPECT_EQ(run.err, "");
    // A lower bound only: sleeping cannot end early, however loaded the machine is.
    EXPECT_GE(elapsed, std::chrono::seconds(1));
}

// Started with its standard input and output closed, it must not reuse their descriptors:
// the report would go to whatever took descriptor 1, the stop request's pipe or the modem.
TEST(VoximarkScenarios, AClosedStandardOutputKeepsTheReportOffTheLine) {
    FakeModem modem({});
    Child child({"0", modem.slave_path(), "5551234", "5556789"}, kPatient, RunAs::Self,
                Output::Closed);
    const ChildResult run = child.finish();
    EXPECT_EQ(modem.finish(), kWholePage);
    EXPECT_EQ(run.exit_status(), 0);
}

// SIGQUIT (Ctrl+\ on the terminal the dialler was handed) stops it as SIGTERM does, and it
// then ends by that signal without leaving a core file.
TEST(VoximarkScenarios, SignalDuringTheWaitHangsUpAndRestoresTheLine) {
    const std::pair<int, std::string> signals[] = {
        {SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}, {SIGQUIT, "SIGQUIT"}};
    for (const auto& [signal_number, name] : signals) {
        SCOPED_TRACE(name);
        FakeModem modem({});
        const termios before = modem.line_settings();
        // The child may dump core as far as its limits go, so that a core it leaves shows.
        rlimit old_limit{};
        ASSERT_EQ(::getrlimit(RLIMIT_CORE, &old_limit), 0);
        const rlimit core_allowed{old_limit.rlim_max, old_limit.rlim_max};
        ASSERT_EQ(::setrlimit(RLIMIT_CORE, &core_allowed), 0);
        Child child({"60", modem.slave_path(), "5551234", "5556789"}, kPatient);
        ::setrlimit(RLIMIT_CORE, &old_limit);
        ASSERT_TRUE(child.read_until(".. waiting 60 s"));
        child.send_signal(signal_number);
        const ChildResult run = child.finish();
        SCOPED_TRACE("report:\n" + run.out + run.err);

        EXPECT_EQ(modem.finish(), kReset + kSetUp + kDialPager + kHangUp);
        EXPECT_EQ(run.signal_number(), signal_number);
        EXPECT_FALSE(WCOREDUMP(run.wait_status));
        EXPECT_TRUE(same_line_settings(modem.line_settings(), before));
        EXPECT_FALSE(std::filesystem::exists(test_lock_dir() + "/" + modem.lock_file_name()));
        EXPECT_EQ(run.last_line(),
                  "outcome: interrupted (by " + name + " while waiting for the paging service)");
    }
}

// The signals a process ignores or catches, from its /proc status line ("SigIgn:" or
// "SigCgt:"), as a mask with bit n-1 for signal n.
unsigned long long signal_mask(pid_t pid, const std::string& field) {
    std::istringstream status(read_file("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field)) return std::stoull(line.substr(field.size()), nullptr, 16);
    }
    return 0;
}

bool has_signal(unsigned long long mask, int signal_number) {
    return (mask >> (signal_number - 1)) & 1;
}

// Started under nohup, it keeps ignoring hang-ups; a caller that ignores SIGPIPE or SIGTSTP
// (so that the dialler is never stopped) has them ignored too. SIGINT and SIGTERM still stop
// it, and each of these is caught when it was not ignored.
TEST(VoximarkScenarios, ASignalIgnoredAtTheStartStaysIgnored) {
    for (const int signal_number : {SIGHUP, SIGPIPE, SIGTSTP}) {
        for (const bool ignored : {false, true}) {
            SCOPED_TRACE(std::string(sigabbrev_np(signal_number)) +
                         (ignored ? " ignored" : " at its default"));
            FakeModem modem({});
            // The child inherits the ignored signal, as from nohup.
            struct sigaction ignore {};
            ignore.sa_handler = ignored ? SIG_IGN : SIG_DFL;
            sigemptyset(&ignore.sa_mask);
            struct sigaction old {};
            ASSERT_EQ(::sigaction(signal_number, &ignore, &old), 0);
            Child child({"60", modem.slave_path(), "5551234", "5556789"}, kPatient);
            ::sigaction(signal_number, &old, nullptr);
            ASSERT_TRUE(child.read_until(".. waiting 60 s"));

            const auto ignoring = signal_mask(child.pid(), "SigIgn:");
            const auto catching = signal_mask(child.pid(), "SigCgt:");
            EXPECT_EQ(has_signal(ignoring, signal_number), ignored);
            EXPECT_EQ(has_signal(catching, signal_number), !ignored);
            EXPECT_TRUE(has_signal(catching, SIGINT));
            EXPECT_TRUE(has_signal(catching, SIGTERM));
            EXPECT_TRUE(has_signal(catching, SIGQUIT));

            child.send_signal(SIGTERM);
            const ChildResult run = child.finish();
            SCOPED_TRACE("report:\n" + run.out + run.err);
            EXPECT_EQ(run.signal_number(), SIGTERM);
            EXPECT_EQ(modem.finish(), kReset + kSetUp + kDialPager + kHangUp);
        }
    }
}

}  // namespace
}  // namespace voximark_test
