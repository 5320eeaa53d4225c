// Every way out of the program gives back what it took, on every class of
// terminal description: the bytes after the program's last frame end with
// the description's resets (scroll region, autowrap where it has the
// switch, the user's cursor shape where it has Se, the cursor shown, the
// colours), and a page hands the dialler the user's cursor shape, and the
// terminal's own background where the description lacks bce.
#include <signal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "e2e/one_entry_run.hpp"
#include "e2e/pty_session.hpp"

namespace e2e {
namespace {

// ESC 7 CSI r ESC 8: the scroll region reset with the cursor kept.
const std::string kRegionReset =
    "\x1b"
    "7\x1b[r\x1b"
    "8";

struct Description {
    const char* term;
    std::string end;       // the last bytes of every way out
    std::string hand_off;  // the last bytes before the dialler's
};

const Description kDescriptions[] = {
    // bce, Se, autowrap switch, colours.
    {"xterm-256color", kRegionReset + "\x1b[?7h\x1b[2 q\x1b[?25h\x1b[m",
     kRegionReset + "\x1b[?7h\x1b[2 q"},
    // No bce, no autowrap switch.
    {"tmux-256color", kRegionReset + "\x1b[2 q\x1b[?25h\x1b[m", kRegionReset + "\x1b[2 q\x1b[49m"},
    // No Se, no bce.
    {"screen", kRegionReset + "\x1b[?25h\x1b[m", kRegionReset + "\x1b[49m"},
    // No colours, no Se.
    {"vt220", kRegionReset + "\x1b[?7h\x1b[?25h\x1b[m", kRegionReset + "\x1b[?7h"},
};

constexpr std::string_view kFirstDiallerLine = "dialler line 1";

class WayOut : public OneEntryRun {
  protected:
    void SetUp() override {
        OneEntryRun::SetUp();
        std::filesystem::create_directory(directory.file("silent"));
        directory.write_script("silent/VOXIMARK", "#!/bin/sh\nexit 0\n");
        std::filesystem::create_directory(directory.file("chatty"));
        directory.write_script("chatty/VOXIMARK",
                               "#!/bin/sh\n"
                               "i=1\n"
                               "while [ $i -le 30 ]; do echo \"dialler line $i\"; i=$((i + 1)); "
                               "done\n");
    }
};

bool at_command_prompt(const PtySession& session) {
    return session.row_text(22).starts_with(" │ Tonequil Command:") && session.cursor_visible();
}

TEST_F(WayOut, EveryWayOutEndsWithTheDescriptionsResets) {
    struct Way {
        const char* name;
        const char* dialler;  // the folder of the VOXIMARK on the PATH
        bool configured;      // TONEQUIL.CFG is there
        // Takes the program from its first screen to its end.
        std::function<void(PtySession&)> end;
        // What comes straight after the hand-off, for a page.
        std::string_view after_hand_off;
    };
    const auto at_prompt_then = [](std::string keys) {
        return [keys](PtySession& session) {
            ASSERT_TRUE(session.pump_until([&] { return at_command_prompt(session); }))
                << session.dump();
            session.send(keys);
        };
    };
    const auto at_prompt_signal = [](int signal_number) {
        return [signal_number](PtySession& session) {
            ASSERT_TRUE(session.pump_until([&] { return at_command_prompt(session); }))
                << session.dump();
            ASSERT_TRUE(session.wait_until_waiting_for_input());
            session.send_signal(signal_number);
        };
    };
    const Way ways[] = {
        {"Quit", "silent", true, at_prompt_then("q\r"), ""},
        {"a page, the dialler silent", "silent", true, at_prompt_then("1\r"), "\x1b[6n"},
        {"a page, the dialler writing 30 lines", "chatty", true, at_prompt_then("1\r"),
         kFirstDiallerLine},
        {"a fatal error (no configuration)", "silent", false, [](PtySession&) {}, ""},
        {"the break report", "silent", true,
         [](PtySession& session) {
             ASSERT_TRUE(session.pump_until([&] { return at_command_prompt(session); }))
                 << session.dump();
             session.send("\x03");
             ASSERT_TRUE(session.pump_until([&] {
                 return session.row_text(23).starts_with("Hit any key");
             })) << session.dump();
             ASSERT_TRUE(session.wait_until_waiting_for_input());
             session.send("x");
         },
         ""},
        {"Ctrl+C at the too-small notice", "silent", true,
         [](PtySession& session) {
             ASSERT_TRUE(session.pump_until([&] { return at_command_prompt(session); }))
                 << session.dump();
             session.resize(20, 60);
             ASSERT_TRUE(session.pump_until([&] {
                 return session.row_text(1).starts_with("Tonequil needs 80 x 24");
             })) << session.dump();
             ASSERT_TRUE(session.wait_until_waiting_for_input());
             session.send("\x03");
         },
         ""},
        {"SIGTERM", "silent", true, at_prompt_signal(SIGTERM), ""},
        {"SIGHUP", "silent", true, at_prompt_signal(SIGHUP), ""},
    };
    for (const Description& d : kDescriptions) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(way.name) + " on TERM=" + d.term);
            if (!way.configured) std::filesystem::remove(directory.file("TONEQUIL.CFG"));
            LaunchOptions options;
            options.error_output = ErrorOutput::File;
            options.environment = {
                {"TERM", d.term},
                {"PATH", directory.file(way.dialler).string() + ":/usr/bin:/bin"},
                {"COMSPEC", std::nullopt}};
            PtySession session(directory, options);
            way.end(session);
            ASSERT_TRUE(session.wait_for_exit()) << session.dump();
            directory.write_file("TONEQUIL.CFG", kConfiguration);

            const std::string& bytes = session.terminal_bytes();
            if (std::string_view(way.name).starts_with("Ctrl+C at the too-small")) {
                // The notice is written in the terminal's own settings,
                // given back just before it; nothing is taken again.
                const std::size_t resets = bytes.rfind(d.end);
                ASSERT_NE(resets, std::string::npos) << testing::PrintToString(bytes);
                const std::string after = bytes.substr(resets + d.end.size());
                EXPECT_TRUE(after.starts_with("\x1b[H\x1b[2J"));
                EXPECT_EQ(after.find('\x1b', 7), std::string::npos)
                    << testing::PrintToString(after);
            } else {
                EXPECT_TRUE(bytes.ends_with(d.end))
                    << testing::PrintToString(bytes.substr(bytes.size() - 80));
            }
            if (!way.after_hand_off.empty()) {
                const std::size_t handed = bytes.find(way.after_hand_off);
                ASSERT_NE(handed, std::string::npos);
                EXPECT_TRUE(bytes.substr(0, handed).ends_with(d.hand_off))
                    << testing::PrintToString(bytes.substr(handed - 60, 60));
            }
        }
    }
}

}  // namespace
}  // namespace e2e
