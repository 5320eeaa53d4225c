// The hand-off through cmd.exe: each value quoted and escaped so that it
// reaches the program as one argument, byte for byte; values no command
// line can carry refused before anything runs; the limit counted on the
// line as cmd.exe is handed it; the interpreter found through COMSPEC;
// the program's exit status passed on.
#include "win32_interpreter/cmd_interpreter.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "commands/hand_off.hpp"
#include "console/console.hpp"
#include "support/hostile_values.hpp"
#include "support/scripted_terminal.hpp"
#include "support/working_directory.hpp"
#include "values/run_error.hpp"
#include "win32_interpreter/cmd_line.hpp"

namespace {

using interpreter::CommandLine;
using interpreter::InterpreterOutcome;
using testing_support::WorkingDirectory;
using win32_interpreter::CmdInterpreter;

TEST(CmdLine, EachValueIsQuotedAsTheRuntimeSplitsAndEscapedForCmd) {
    struct Case {
        std::string value;
        std::string quoted;
        std::string handed;
    };
    const Case cases[] = {
        {"555-0100", "\"555-0100\"", "^\"555-0100^\""},
        {"", "\"\"", "^\"^\""},
        {"a b", "\"a b\"", "^\"a b^\""},
        {"a\"b", "\"a\\\"b\"", "^\"a\\^\"b^\""},
        // Backslashes count only before a quote, the closing one included.
        {"a\\b", "\"a\\b\"", "^\"a\\b^\""},
        {"a\\\"b", "\"a\\\\\\\"b\"", "^\"a\\\\\\^\"b^\""},
        {"end\\", "\"end\\\\\"", "^\"end\\\\^\""},
        {"&|<>()^!", "\"&|<>()^!\"", "^\"^&^|^<^>^(^)^^^!^\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(win32_interpreter::runtime_quoted(c.value), c.quoted) << c.value;
        EXPECT_EQ(win32_interpreter::cmd_escaped(c.quoted), c.handed) << c.value;
        const CommandLine line = CommandLine::program_with_arguments("VOXIMARK", {c.value});
        EXPECT_EQ(win32_interpreter::cmd_line(line), "VOXIMARK " + c.handed) << c.value;
    }
    // The program's own fixed lines are cmd.exe's to read as they stand.
    EXPECT_EQ(win32_interpreter::cmd_line(CommandLine::fixed("ECHO Y>>COPY A B")),
              "ECHO Y>>COPY A B");
}

// Sets COMSPEC (or removes it) for one test and puts the old value back.
class ComspecSetting {
  public:
    explicit ComspecSetting(const wchar_t* value) {
        wchar_t old[MAX_PATH] = {};
        if (GetEnvironmentVariableW(L"COMSPEC", old, MAX_PATH) > 0) saved_ = old;
        SetEnvironmentVariableW(L"COMSPEC", value);
    }
    ~ComspecSetting() { SetEnvironmentVariableW(L"COMSPEC", saved_ ? saved_->c_str() : nullptr); }
    ComspecSetting(const ComspecSetting&) = delete;
    ComspecSetting& operator=(const ComspecSetting&) = delete;

  private:
    std::optional<std::wstring> saved_;
};

// The stand-in dialler, as VOXIMARK.exe in the test's folder, where cmd.exe
// looks for a program first.
void install_recorder() {
    std::filesystem::copy_file(ARGUMENT_RECORDER_BINARY, "VOXIMARK.exe");
}

TEST(CmdInterpreter, HostileValuesReachTheProgramByteForByteAndRunNothing) {
    const WorkingDirectory directory;
    install_recorder();
    const ComspecSetting comspec(nullptr);
    const std::vector<std::string>& hostile = testing_support::kHostileValues;
    CmdInterpreter interpreter;
    // One value at a time, so that a value that leaks says which.
    for (const std::string& value : hostile) {
        SCOPED_TRACE(value);
        const CommandLine line = CommandLine::program_with_arguments("VOXIMARK", {value, "end"});
        // cmd.exe expands a variable whatever escapes its %: such a value
        // is refused instead (below).
        if (value.find('%') != std::string::npos) {
            EXPECT_FALSE(interpreter.handed_over(line));
            continue;
        }
        ASSERT_EQ(interpreter.run(line), InterpreterOutcome::Ran);
        EXPECT_EQ(interpreter.exit_status(), 0);
        EXPECT_EQ(WorkingDirectory::read_file("args.txt"), "2\n" + value + "\nend\n");
        EXPECT_FALSE(WorkingDirectory::file_exists("pwned"));
        std::filesystem::remove("args.txt");
    }
}

TEST(CmdInterpreter, ExitStatusIsTheProgramsAndComspecNamesTheInterpreter) {
    const WorkingDirectory directory;
    install_recorder();
    SetEnvironmentVariableW(L"ARGUMENT_RECORDER_STATUS", L"7");
    CmdInterpreter interpreter;
    {
        const ComspecSetting comspec(nullptr);
        ASSERT_EQ(interpreter.run(CommandLine::program_with_arguments("VOXIMARK", {"1"})),
                  InterpreterOutcome::Ran);
        EXPECT_EQ(interpreter.exit_status(), 7);
    }
    SetEnvironmentVariableW(L"ARGUMENT_RECORDER_STATUS", nullptr);
    std::filesystem::remove("args.txt");
    {
        // COMSPEC naming a program that is not there: nothing starts, and
        // the failure names it.
        const ComspecSetting comspec(L"C:\\nowhere\\cmd.exe");
        EXPECT_EQ(interpreter.run(CommandLine::fixed("VOXIMARK 1")),
                  InterpreterOutcome::NotStarted);
        EXPECT_EQ(interpreter.start_failure().path, "C:\\nowhere\\cmd.exe");
        EXPECT_TRUE(interpreter.start_failure().named_by_comspec);
        // The user is pointed at cmd.exe and its /C.
        EXPECT_TRUE(interpreter.start_failure().default_path.ends_with("\\cmd.exe"));
        EXPECT_EQ(interpreter.start_failure().one_shot_switch, "/C");
        EXPECT_FALSE(WorkingDirectory::file_exists("args.txt"));
    }
    {
        // An empty COMSPEC is taken as it stands: no interpreter at all.
        const ComspecSetting comspec(L"");
        EXPECT_EQ(interpreter.run(CommandLine::fixed("VOXIMARK 1")),
                  InterpreterOutcome::NotStarted);
        EXPECT_EQ(interpreter.start_failure().path, "");
        EXPECT_TRUE(interpreter.start_failure().named_by_comspec);
        EXPECT_FALSE(WorkingDirectory::file_exists("args.txt"));
    }
}

// The hand-off's refusals, with the console untouched and nothing run.
class HandOffRefusal : public ::testing::Test {
  protected:
    testing_support::ScriptedTerminal terminal;
    struct NoPrinter final : console::Printer {
        bool is_on() const override { return false; }
        void toggle() override {}
        void switch_off() override {}
        void echo(std::string_view, const std::function<bool()>&) override {}
    } printer;
    console::Console console{terminal, printer};
    CmdInterpreter interpreter;

    std::optional<values::CommandLineCause> refusal(const CommandLine& line) {
        try {
            commands::hand_off(console, interpreter, line);
        } catch (const values::RunError& error) {
            EXPECT_EQ(error.number, values::ErrorNumber::IllegalFunctionCall);
            return error.cause.command_line;
        }
        return std::nullopt;
    }
};

TEST_F(HandOffRefusal, ValuesNoLineCarriesAndLinesOverTheLimitAsHandedOver) {
    const WorkingDirectory directory;
    install_recorder();
    const ComspecSetting comspec(nullptr);
    for (const std::string& value :
         {std::string("a\rb"), std::string("a\nb"), std::string("a\0b", 3), std::string("5%")}) {
        const std::optional<values::CommandLineCause> cause =
            refusal(CommandLine::program_with_arguments("VOXIMARK", {value}));
        ASSERT_TRUE(cause);
        EXPECT_TRUE(cause->holds_unpassable_value);
    }
    // "VOXIMARK " and the value's quotes take 13 bytes of the 124: a value
    // of 111 bytes fits, one more does not, though the line as built is
    // only 121 bytes long.
    EXPECT_FALSE(refusal(CommandLine::program_with_arguments("VOXIMARK", {std::string(111, '5')})));
    EXPECT_EQ(WorkingDirectory::read_file("args.txt"), "1\n" + std::string(111, '5') + "\n");
    std::filesystem::remove("args.txt");
    const std::optional<values::CommandLineCause> too_long =
        refusal(CommandLine::program_with_arguments("VOXIMARK", {std::string(112, '5')}));
    ASSERT_TRUE(too_long);
    EXPECT_EQ(too_long->bytes, 125U);
    EXPECT_FALSE(too_long->holds_unpassable_value);
    // An escape counts too: each & costs two bytes.
    EXPECT_TRUE(refusal(CommandLine::program_with_arguments("VOXIMARK", {std::string(56, '&')})));
    EXPECT_FALSE(WorkingDirectory::file_exists("args.txt"));
}

}  // namespace
