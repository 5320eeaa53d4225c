// The line each page leaves in the system log, read from a datagram socket that stands in
// for the log socket.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <optional>
#include <regex>

#include "voximark/child_process.hpp"
#include "voximark/fake_modem.hpp"
#include "voximark/page_script.hpp"

namespace voximark_test {
namespace {

// A bound datagram socket; what has been sent to it by the time a child has ended is in
// its queue.
class LogSocket {
  public:
    LogSocket() : path_(test_lock_dir() + "/log-" + std::to_string(++made_)) {
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.c_str(), sizeof(address.sun_path) - 1);
        if (fd_ < 0 ||
            ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
            throw std::runtime_error("cannot bind " + path_);
        }
    }
    ~LogSocket() {
        ::close(fd_);
        ::unlink(path_.c_str());
    }
    const std::string& path() const { return path_; }
    std::optional<std::string> take() {
        std::array<char, 2048> buffer;
        const auto got = ::recv(fd_, buffer.data(), buffer.size(), 0);
        if (got < 0) return std::nullopt;
        return std::string(buffer.data(), static_cast<std::size_t>(got));
    }

  private:
    static inline int made_ = 0;
    std::string path_;
    int fd_ = -1;
};

struct Case {
    const char* name;
    ModemScript modem;
    std::map<std::string, std::string> settings;
    std::vector<std::string> args;  // "@line" stands for the fake modem's device path
    std::string priority;           // "" when nothing may be logged
    std::string message;
};

TEST(VoximarkPageLog, EachPageLeavesOneLineAtItsLevel) {
    const std::vector<std::string> page{"1", "@line", "555-1234", "5556789"};
    const std::map<std::string, std::string> logged{{"VOXIMARK_SYSLOG", "1"}};
    const Case cases[] = {
        {"paged",
         {},
         logged,
         page,
         "14",
         "port @line, pager 5551234, delay 1 s, outcome paged, exit status 0"},
        {"BUSY",
         {.answers = {{"ATDT5551234;", "BUSY"}}},
         logged,
         page,
         "12",
         "port @line, pager 5551234, delay 1 s, outcome BUSY (while dialling the pager), exit "
         "status 6"},
        {"no device",
         {},
         logged,
         {"0", "/dev/no-such-modem", "5551234", "5556789"},
         "12",
         "port /dev/no-such-modem, pager 5551234, delay 0 s, outcome no device (cannot open "
         "/dev/no-such-modem: No such file or directory), exit status 3"},
        {"a device path with control bytes",
         {},
         logged,
         {"0", "/dev/no\nsuch\x1b[2J", "5551234", "5556789"},
         "12",
         "port /dev/no\\nsuch\\x1B[2J, pager 5551234, delay 0 s, outcome no device (cannot "
         "open /dev/no\\nsuch\\x1B[2J: No such file or directory), exit status 3"},
        {"turned off", {}, {{"VOXIMARK_SYSLOG", "0"}}, page, "", ""},
        {"dry run", {}, {{"VOXIMARK_SYSLOG", "1"}, {"VOXIMARK_DRY_RUN", "1"}}, page, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeModem modem(c.modem);
        LogSocket log;
        std::map<std::string, std::string> settings = c.settings;
        settings["VOXIMARK_SYSLOG_SOCKET"] = log.path();
        // Every case's modem answers, or none is opened: the time-outs are never waited out.
        settings.insert(kPatient.begin(), kPatient.end());
        std::vector<std::string> args = c.args;
        for (auto& arg : args) {
            if (arg == "@line") arg = modem.slave_path();
        }
        Child child(args, settings);
        const pid_t pid = child.pid();
        const ChildResult run = child.finish();
        SCOPED_TRACE("report:\n" + run.out + run.err);
        modem.finish();
        // Nor does the report pass a control byte on to the caller's terminal.
        EXPECT_EQ(run.out.find('\x1b'), std::string::npos);

        const auto line = log.take();
        if (c.priority.empty()) {
            EXPECT_FALSE(line.has_value()) << *line;
            continue;
        }
        ASSERT_TRUE(line.has_value());
        std::string message = c.message;
        if (const auto at = message.find("@line"); at != std::string::npos) {
            message.replace(at, 5, modem.slave_path());
        }
        const std::regex form("<" + c.priority +
                              R"(>[A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} )" +
                              "VOXIMARK\\[" + std::to_string(pid) + "\\]: (.*)");
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(*line, parts, form)) << *line;
        EXPECT_EQ(parts[1], message);
        EXPECT_FALSE(log.take().has_value()) << "one line a page";
    }
}

}  // namespace
}  // namespace voximark_test
