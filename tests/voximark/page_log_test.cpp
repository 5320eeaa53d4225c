// The line each page leaves in the log: VOXIMARK's run in this process, with the tests' own
// sink in place of the system log.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "voximark/child_process.hpp"
#include "voximark/fake_modem.hpp"
#include "voximark/page_log.hpp"
#include "voximark/page_script.hpp"
#include "voximark/posix/port_access.hpp"
#include "voximark/posix/system_traits.hpp"
#include "voximark/program.hpp"

namespace voximark_test {
namespace {

using voximark::LogLevel;

// One call of the sink. The sink is handed a view, so the text is copied into a string that can
// still be compared once the run is over.
struct Logged {
    LogLevel level;
    std::string line;
};

// One run and the single log line it should leave. "@line" may stand in the expected message as
// well as in the arguments, because the device path is known only once the fake modem exists.
struct Case {
    const char* name;
    ModemScript modem;
    std::map<std::string, std::string> settings;
    std::vector<std::string> args;  // "@line" stands for the fake modem's device path
    std::optional<LogLevel> level;  // none when nothing may be logged
    std::string message;
};

TEST(VoximarkPageLog, EachPageLeavesOneLineAtItsLevel) {
    // The hyphen is deliberate: "555-1234" goes in and the expected messages show 5551234, so the
    // log carries the number as dialled. The delay of 1 is really waited out in each run that gets
    // as far as the callback.
    const std::vector<std::string> page{"1", "@line", "555-1234", "5556789"};
    const std::map<std::string, std::string> logged{{"VOXIMARK_SYSLOG", "1"}};
    // The control-byte case expects the newline as the two characters \n and byte 0x1b as \x1B, so
    // a device path can neither split the log entry in two nor send an escape sequence to whoever
    // reads it.
    const Case cases[] = {
        {"paged",
         {},
         logged,
         page,
         LogLevel::Info,
         "port @line, pager 5551234, delay 1 s, outcome paged, exit status 0"},
        {"BUSY",
         {.answers = {{"ATDT5551234;", "BUSY"}}},
         logged,
         page,
         LogLevel::Warning,
         "port @line, pager 5551234, delay 1 s, outcome BUSY (while dialling the pager), exit "
         "status 6"},
        {"no device",
         {},
         logged,
         {"0", "/dev/no-such-modem", "5551234", "5556789"},
         LogLevel::Warning,
         "port /dev/no-such-modem, pager 5551234, delay 0 s, outcome no device (cannot open "
         "/dev/no-such-modem: No such file or directory), exit status 3"},
        {"a device path with control bytes",
         {},
         logged,
         {"0", "/dev/no\nsuch\x1b[2J", "5551234", "5556789"},
         LogLevel::Warning,
         "port /dev/no\\nsuch\\x1B[2J, pager 5551234, delay 0 s, outcome no device (cannot "
         "open /dev/no\\nsuch\\x1B[2J: No such file or directory), exit status 3"},
        {"turned off", {}, {{"VOXIMARK_SYSLOG", "0"}}, page, std::nullopt, ""},
        {"dry run",
         {},
         {{"VOXIMARK_SYSLOG", "1"}, {"VOXIMARK_DRY_RUN", "1"}},
         page,
         std::nullopt,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeModem modem(c.modem);
        // The run sees these settings alone, not the tests' own environment; every case's
        // modem answers, or none is opened: the time-outs are never waited out.
        std::map<std::string, std::string> settings = c.settings;
        // Neither emplace nor insert replaces a key that is already there, so a case that sets its
        // own lock directory or time-out would keep it.
        settings.emplace("VOXIMARK_LOCK_DIR", test_lock_dir());
        settings.insert(kPatient.begin(), kPatient.end());
        // The pointer returned points into the settings map, which must stay unchanged until the
        // run ends. An unset name gives null, which differs from one set to an empty string.
        const voximark::EnvironmentLookup environment = [&](const char* name) -> const char* {
            const auto found = settings.find(name);
            return found == settings.end() ? nullptr : found->second.c_str();
        };
        std::vector<std::string> args = c.args;
        // The placeholders must be replaced before the views below are made, since those point
        // into these strings.
        for (auto& arg : args) {
            if (arg == "@line") arg = modem.slave_path();
        }
        const std::vector<std::string_view> words(args.begin(), args.end());
        std::vector<Logged> log;
        std::ostringstream out;
        std::ostringstream err;
        voximark::PosixPortAccess port(voximark::posix_traits());
        // The status returned is not checked here: the expected messages end with it.
        voximark::run_program(words, environment,
                              {voximark::posix_traits(), port,
                               [&](LogLevel level, std::string_view line) {
                                   log.push_back({level, std::string(line)});
                               }},
                              out, err);
        SCOPED_TRACE("report:\n" + out.str() + err.str());
        modem.finish();
        // Nor does the report pass a control byte on to the caller's terminal.
        EXPECT_EQ(out.str().find('\x1b'), std::string::npos);

        // The message operand is evaluated only when the check fails, so front() is never called
        // on an empty log.
        if (!c.level) {
            EXPECT_TRUE(log.empty()) << log.front().line;
            continue;
        }
        // An assertion rather than an expectation, because front() below needs an entry; a failure
        // here also ends the test before the remaining cases.
        ASSERT_EQ(log.size(), 1U) << "one line a page";
        std::string message = c.message;
        // The 5 is the length of "@line". Messages that name another device lack it, and replace()
        // would throw if given npos.
        if (const auto at = message.find("@line"); at != std::string::npos) {
            message.replace(at, 5, modem.slave_path());
        }
        EXPECT_EQ(log.front().level, *c.level);
        EXPECT_EQ(log.front().line, message);
    }
}

}  // namespace
}  // namespace voximark_test
