// Paging through the real command interpreter: the values from the
// directory and the configuration reach VOXIMARK as its four arguments,
// byte for byte, whatever shell syntax they hold, and the terminal is
// given back afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e/expected_screen.hpp"
#include "e2e/pty_session.hpp"
#include "e2e/run_directory.hpp"
#include "voximark/fake_modem.hpp"

namespace e2e {
namespace {

// A VOXIMARK that only writes down how many arguments it got and each of
// them on its own line.
constexpr std::string_view kRecordingVoximark =
    "#!/bin/sh\n"
    "printf '%s\\n' \"$#\" \"$@\" > args.txt\n";

std::vector<std::string> recorded_arguments(const ScratchDirectory& directory) {
    std::vector<std::string> lines;
    std::string text = directory.read_file("args.txt");
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// Ann's entry under 555-0100 and COM2: what most pages here start from,
// entry 1 paged at the command prompt.
void write_ann_on_com2(ScratchDirectory& directory) {
    directory.write_file("TONEQUIL.CFG", "5550100\r\nCOM2\r\n");
    directory.write_file("DIALDIR.DIR", directory_record("Ann", "555-0134", "Default"));
}

bool reaches_the_prompt(PtySession& session) {
    return session.pump_until([&] {
        return session.row_text(22).starts_with(" │ Tonequil Command:") && session.cursor_visible();
    });
}

// Ann paged through the project's own VOXIMARK, told not to touch a
// serial line, on a terminal of `rows`.
class DryRunPage : public ::testing::Test {
  protected:
    DryRunPage() { write_ann_on_com2(directory); }

    void start(int rows = 25) {
        LaunchOptions options;
        options.rows = rows;
        options.environment = dry_run_dialler_environment();
        paging.emplace(directory, options);
    }
    // Entry 1 paged: the program has ended well and the dialler's last
    // line is on the screen, the cursor shown.
    void page_ann() {
        paging->send("1\r");
        ASSERT_TRUE(paging->wait_for_exit()) << paging->dump();
        EXPECT_EQ(paging->exit_code(), 0);
        ASSERT_TRUE(paging->pump_until([&] {
            return paging->row_starting_with("outcome: dry run, nothing sent") != 0 &&
                   paging->cursor_visible();
        })) << paging->dump();
    }

    ScratchDirectory directory;
    std::optional<PtySession> paging;
};

TEST(Page, HandsHostileValuesToVoximarkUntouched) {
    struct Case {
        const char* what;
        std::string configuration;
        std::string records;
        std::string keys;  // after the command prompt
        bool asks_for_the_entry;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"command separators and substitutions, and an empty delay",
         "$(touch pwned)\r\nCOM1;touch pwned\r\n",
         directory_record("Mallory", "555; rm -rf ~", ""),
         "1\r",
         false,
         {"", "COM1;touch pwned", "555; rm -rf ~", "$(touch pwned)"}},
        {"quotes, a glob, pipes and spaces kept at both ends",
         "`touch pwned`'\"x\r\n\"  COM 2 * \"\r\n",
         directory_record("Ann", "555-0134", "Default") +
             directory_record("Eve", "  * | > pwned &  ", "Six"),
         "2\r",
         true,
         {"6", "  COM 2 * ", "  * | > pwned &  ", "`touch pwned`'\"x"}},
        {"a delay of its own with a variable and a backslash",
         std::string(kConfiguration),
         directory_record("Ann", "555-0134", "$HOME\\n ${PATH}"),
         "1\r",
         false,
         {"$HOME\\n ${PATH}", "COM2", "555-0134", "555-0100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory directory;
        directory.write_file("TONEQUIL.CFG", c.configuration);
        directory.write_file("DIALDIR.DIR", c.records);
        std::filesystem::create_directory(directory.file("bin"));
        directory.write_script("bin/VOXIMARK", kRecordingVoximark);
        // Were ~ ever expanded and removed, this would go with it.
        directory.write_file("home/keep", "kept");

        LaunchOptions options;
        options.environment = {{"PATH", directory.file("bin").string() + ":/usr/bin:/bin"},
                               {"COMSPEC", std::nullopt}};
        PtySession session(directory, options);
        ASSERT_TRUE(reaches_the_prompt(session)) << session.dump();
        if (c.asks_for_the_entry) {
            session.send("p\r");
            ASSERT_TRUE(session.pump_until([&] {
                return session.row_text(22).starts_with(" │ Entry to Page (Enter)=Abort: ");
            })) << session.dump();
        }
        session.send(c.keys);
        ASSERT_TRUE(session.wait_for_exit()) << session.dump();
        EXPECT_EQ(session.exit_code(), 0) << session.dump();

        std::vector<std::string> expected = {std::to_string(c.arguments.size())};
        expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(recorded_arguments(directory), expected);
        EXPECT_FALSE(directory.has_file("pwned"));
        EXPECT_EQ(directory.read_file("home/keep"), "kept");
        EXPECT_EQ(directory.read_file("DIALDIR.DIR"), c.records);

        EXPECT_TRUE(session.pump_until([&] { return session.cursor_visible(); })) << session.dump();
        EXPECT_TRUE(same_modes(session.modes_now(), session.modes_before()))
            << "before: " << describe_modes(session.modes_before())
            << "\nafter:  " << describe_modes(session.modes_now());
    }
}

// The project's own VOXIMARK, told not to touch a serial line, writes its
// plan on the screen below the prompt line that paged.
TEST_F(DryRunPage, TheDiallersOutputAppearsBelowThePromptLine) {
    start();
    PtySession& session = *paging;
    const std::vector<std::string> at_prompt = ExpectedScreen::main_screen("5550100", "COM2")
                                                   .entry(1, "Ann", "555-0134", "Default")
                                                   .rows();
    ASSERT_TRUE(session.pump_until([&] { return session.screen_rows() == at_prompt; }))
        << screen_difference(session, at_prompt);
    page_ann();
    if (HasFatalFailure()) return;

    // The prompt line with the typed entry number, then the dialler's lines
    // from the start of the row below, with the delay "Default" as 6 s.
    const int prompt_row = session.row_starting_with(" │ Tonequil Command: 1 ");
    ASSERT_NE(prompt_row, 0) << session.dump();
    EXPECT_TRUE(session.row_text(prompt_row + 1).starts_with("dry run: nothing is opened or sent"))
        << session.dump();
    EXPECT_TRUE(session.row_text(prompt_row + 2).starts_with("device: /dev/ttyS1 (COM2)"))
        << session.dump();
    EXPECT_NE(session.row_starting_with("step 3: send \"ATDT5550134;\\r\""), 0) << session.dump();
    EXPECT_NE(session.row_starting_with("step 4: wait 6 s"), 0) << session.dump();
    EXPECT_NE(session.row_starting_with("step 5: send \"ATDT5550100#;\\r\""), 0) << session.dump();
    EXPECT_TRUE(same_modes(session.modes_now(), session.modes_before()));
}

// A page that fails ends with the status the command interpreter gave,
// the dialler's own report on the screen; a dialler the interpreter could
// not find is explained below the shell's complaint once the terminal has
// been given back, each line from the first column.
// The first row that holds `text`; 0 when none does.
int row_holding(const PtySession& session, std::string_view text) {
    for (int row = 1; row <= session.rows(); ++row) {
        if (session.row_text(row).find(text) != std::string::npos) return row;
    }
    return 0;
}

TEST(Page, APageThatFailsEndsWithTheStatusAndSaysWhy) {
    const std::string dialler_directory =
        std::filesystem::path(VOXIMARK_BINARY).parent_path().string();
    struct Case {
        const char* what;
        std::string path;
        int status;
        // Texts on the screen, each on a row below the one before.
        std::vector<std::string> rows_in_order;
    };
    const Case cases[] = {
        {"the dialler finds no device",
         dialler_directory,
         3,
         {" │ Tonequil Command: 1 ", "device: /nonexistent/tty (COM2)", "outcome: no device"}},
        {"no VOXIMARK on the PATH",
         "/nonexistent",
         127,
         {" │ Tonequil Command: 1 ", "exec: VOXIMARK: not found",
          "tonequil: the page was not sent: VOXIMARK is not on the PATH (status 127)",
          "tonequil: install it (make install, or the tonequil package) or add its"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory directory;
        write_ann_on_com2(directory);
        LaunchOptions options;
        options.environment = {{"PATH", c.path},
                               {"COMSPEC", std::nullopt},
                               {"VOXIMARK_COM2", "/nonexistent/tty"},
                               {"VOXIMARK_SYSLOG", "0"}};
        PtySession session(directory, options);
        ASSERT_TRUE(reaches_the_prompt(session)) << session.dump();
        session.send("1\r");
        ASSERT_TRUE(session.wait_for_exit()) << session.dump();
        EXPECT_EQ(session.exit_code(), c.status);
        ASSERT_TRUE(session.pump_until([&] {
            return row_holding(session, c.rows_in_order.back()) != 0 && session.cursor_visible();
        })) << session.dump();
        int last = 0;
        for (const std::string& start : c.rows_in_order) {
            const int row = row_holding(session, start);
            EXPECT_GT(row, last) << start << "\n" << session.dump();
            last = row;
        }
        if (c.status != 127) {
            EXPECT_EQ(session.row_starting_with("tonequil:"), 0) << session.dump();
        }
        EXPECT_EQ(session.cursor().column, 1) << session.dump();
        EXPECT_GT(session.cursor().row, last) << session.dump();
        EXPECT_TRUE(same_modes(session.modes_now(), session.modes_before()));
    }
}

// On a terminal taller than the program's 25 rows the dialler's lines run
// on below row 25; what comes after the program starts below the last of
// them, not over them on row 25.
TEST_F(DryRunPage, OnATallerTerminalWhatFollowsStartsBelowTheDiallersLines) {
    start(45);
    PtySession& session = *paging;
    ASSERT_TRUE(reaches_the_prompt(session)) << session.dump();
    page_ann();
    if (HasFatalFailure()) return;
    const int outcome_row = session.row_starting_with("outcome: dry run, nothing sent");
    ASSERT_GT(outcome_row, 25) << session.dump();
    // Every line of the plan is still there, and the cursor waits below it.
    EXPECT_NE(session.row_starting_with("step 5: send \"ATDT5550100#;\\r\""), 0) << session.dump();
    EXPECT_NE(session.row_starting_with("redial: off"), 0) << session.dump();
    EXPECT_EQ(session.cursor().row, outcome_row + 1) << session.dump();
    EXPECT_EQ(session.cursor().column, 1) << session.dump();
}

// A modem on another device than the PC's serial port: TONEQUIL.CFG keeps
// COM1, VOXIMARK_COM1 names the device, and the page reaches the modem
// there, its lock file named after that device.
TEST(Page, ThroughTheDeviceVoximarkCom1NamesReachesTheModem) {
    voximark_test::FakeModem modem({});
    ScratchDirectory directory;
    directory.write_file("TONEQUIL.CFG", "5556789\r\nCOM1\r\n");
    directory.write_file("DIALDIR.DIR", directory_record("Ann", "555-1234", "0"));
    std::filesystem::create_directory(directory.file("lock"));
    const std::string dialler_directory =
        std::filesystem::path(VOXIMARK_BINARY).parent_path().string();
    LaunchOptions options;
    options.environment = {{"PATH", dialler_directory + ":/usr/bin:/bin"},
                           {"COMSPEC", std::nullopt},
                           {"VOXIMARK_COM1", modem.slave_path()},
                           {"VOXIMARK_LOCK_DIR", directory.file("lock").string()},
                           {"VOXIMARK_SYSLOG", "0"},
                           {"VOXIMARK_TIMEOUT_MS", "10000"},
                           {"VOXIMARK_DIAL_TIMEOUT_MS", "10000"}};
    PtySession session(directory, options);
    // The configuration panel holds the port as it always has.
    const std::vector<std::string> at_prompt =
        ExpectedScreen::main_screen("5556789", "COM1").entry(1, "Ann", "555-1234", "0").rows();
    ASSERT_TRUE(session.pump_until([&] { return session.screen_rows() == at_prompt; }))
        << screen_difference(session, at_prompt);
    session.send("1\r");
    ASSERT_TRUE(session.wait_for_exit()) << session.dump();
    EXPECT_EQ(session.exit_code(), 0);
    EXPECT_EQ(modem.finish(), "ATZ\rATE0V1Q0X4\rATDT5551234;\rATDT5556789#;\rATH0\r");

    const auto shown = [&](std::string_view start) {
        for (int row = 1; row <= session.rows(); ++row) {
            if (session.row_text(row).starts_with(start)) return true;
        }
        return false;
    };
    EXPECT_TRUE(session.pump_until([&] { return shown("outcome: paged"); })) << session.dump();
    EXPECT_TRUE(shown("device: " + modem.slave_path() + " (COM1)")) << session.dump();
    EXPECT_TRUE(shown("lock: " + directory.file("lock").string() + "/" + modem.lock_file_name()))
        << session.dump();
    EXPECT_TRUE(std::filesystem::is_empty(directory.file("lock")));
}

}  // namespace
}  // namespace e2e
