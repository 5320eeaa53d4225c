// The command hand-off: the length limit, the interpreter found through
// COMSPEC, arguments that reach the program untouched, and the console
// suspended and resumed around the run.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "commands/hand_off.hpp"
#include "console/console.hpp"
#include "interpreter/command_interpreter.hpp"
#include "posix_interpreter/system_interpreter.hpp"
#include "support/hostile_values.hpp"
#include "support/recording_interpreter.hpp"
#include "support/scripted_terminal.hpp"
#include "support/working_directory.hpp"
#include "terminal/printer_echo.hpp"
#include "values/run_error.hpp"

namespace {

using interpreter::CommandLine;
using interpreter::InterpreterOutcome;
using testing_support::WorkingDirectory;

// Sets COMSPEC (or removes it) for one test and puts the old value back.
class ComspecSetting {
  public:
    // The old value is copied before the variable changes, because the pointer from getenv may not
    // survive setenv. nullopt removes the variable, while an empty string sets it to an empty
    // value; the tests use both.
    explicit ComspecSetting(std::optional<std::string> value) {
        if (const char* old = std::getenv("COMSPEC")) saved_ = old;
        if (value) {
            setenv("COMSPEC", value->c_str(), 1);
        } else {
            unsetenv("COMSPEC");
        }
    }
    ~ComspecSetting() {
        if (saved_) {
            setenv("COMSPEC", saved_->c_str(), 1);
        } else {
            unsetenv("COMSPEC");
        }
    }

  private:
    // Empty when COMSPEC was not set, so that the destructor removes it again instead of leaving
    // an empty value behind.
    std::optional<std::string> saved_;
};

// A program that writes its argument count and each argument on a line.
void write_recorder(const std::string& name) {
    // printf repeats its format for each argument, and the quoted "$@" keeps every argument whole,
    // spaces and empty ones included. Called with `a b` and an empty argument, the script leaves
    // the lines "2", "a b" and "".
    WorkingDirectory::write_file(name, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > args.txt\n");
    chmod(name.c_str(), 0755);
}

TEST(CommandHandOff, ALineOver124BytesRaisesIllegalFunctionCallAndRunsNothing) {
    testing_support::ScriptedTerminal terminal;
    terminal::PrinterEcho printer("/nonexistent");
    console::Console console(terminal, printer);
    testing_support::RecordingInterpreter interpreter;

    commands::hand_off(console, interpreter, CommandLine::fixed(std::string(124, 'x')));
    EXPECT_EQ(interpreter.lines.size(), 1u);
    try {
        commands::hand_off(console, interpreter, CommandLine::fixed(std::string(125, 'x')));
        ADD_FAILURE() << "no error";
    } catch (const values::RunError& error) {
        EXPECT_EQ(error.number, values::ErrorNumber::IllegalFunctionCall);
    }
    EXPECT_EQ(interpreter.lines.size(), 1u);
    EXPECT_EQ(terminal.suspends, 1);
}

TEST(CommandHandOff, ErrorsOfStartingComeAfterTheConsoleIsResumed) {
    struct Case {
        InterpreterOutcome outcome;
        values::ErrorNumber error;
    };
    for (const Case& c :
         {Case{InterpreterOutcome::OutOfMemory, values::ErrorNumber::OutOfMemory},
          Case{InterpreterOutcome::NotStarted, values::ErrorNumber::IllegalFunctionCall}}) {
        testing_support::ScriptedTerminal terminal;
        terminal::PrinterEcho printer("/nonexistent");
        console::Console console(terminal, printer);
        testing_support::RecordingInterpreter interpreter;
        interpreter.outcome = c.outcome;
        try {
            commands::hand_off(console, interpreter, CommandLine::fixed("x"));
            ADD_FAILURE() << "no error";
        } catch (const values::RunError& error) {
            EXPECT_EQ(error.number, c.error);
        }
        EXPECT_EQ(terminal.resumes, 1);
    }
}

TEST(CommandHandOff, TheConsoleTakesTheCursorFromTheTerminalAndLeavesRow25) {
    testing_support::ScriptedTerminal terminal;
    terminal::PrinterEcho printer("/nonexistent");
    console::Console console(terminal, printer);
    testing_support::RecordingInterpreter interpreter;
    console.position_cursor(24, 1);
    console.print_text("bottom");

    terminal.cursor_after_resume = console::Position{12, 30};
    commands::hand_off(console, interpreter, CommandLine::fixed("x"));
    EXPECT_EQ(console.screen().cursor, (console::Position{12, 30}));

    terminal.cursor_after_resume = console::Position{25, 7};
    commands::hand_off(console, interpreter, CommandLine::fixed("x"));
    EXPECT_EQ(console.screen().cursor, (console::Position{24, 1}));
    EXPECT_EQ(console.screen().row_text(23), "bottom");

    // No answer from the terminal: the console keeps its own position.
    terminal.cursor_after_resume.reset();
    commands::hand_off(console, interpreter, CommandLine::fixed("x"));
    EXPECT_EQ(console.screen().cursor, (console::Position{24, 1}));
}

// The terminal's answer may come after the hand-off has returned: the
// console takes it when it next uses its cursor, or before the end; once
// it has moved its cursor from its own position, a later answer is out of
// date and left.
TEST(CommandHandOff, ALateCursorReportIsTakenUntilTheConsoleMovesItsCursor) {
    struct Case {
        const char* what;
        int late_by;
        bool print_first;
        console::Position final_cursor;
    };
    const Case cases[] = {
        {"taken before the end", 1, false, {12, 30}},
        {"taken before the first text", 1, true, {12, 32}},
        {"too late after the first text", 2, true, {24, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::ScriptedTerminal terminal;
        terminal::PrinterEcho printer("/nonexistent");
        console::Console console(terminal, printer);
        testing_support::RecordingInterpreter interpreter;
        console.position_cursor(24, 1);
        terminal.cursor_after_resume = console::Position{12, 30};
        terminal.answer_late_by = c.late_by;
        commands::hand_off(console, interpreter, CommandLine::fixed("x"));
        EXPECT_EQ(console.screen().cursor, (console::Position{24, 1}));
        if (c.print_first) console.print_text("ab");
        console.finish();
        EXPECT_EQ(terminal.final_screen.cursor, c.final_cursor);
    }
}

TEST(SystemInterpreter, RunsTheScriptWithTheArgumentsUntouched) {
    WorkingDirectory directory;
    ComspecSetting comspec(std::nullopt);
    write_recorder("record");
    const std::vector<std::string>& hostile = testing_support::kHostileValues;
    posix_interpreter::SystemInterpreter interpreter;
    EXPECT_EQ(interpreter.run(CommandLine::program_with_arguments("./record", hostile)),
              InterpreterOutcome::Ran);
    std::string expected = std::to_string(hostile.size()) + "\n";
    for (const std::string& a : hostile) expected += a + "\n";
    EXPECT_EQ(WorkingDirectory::read_file("args.txt"), expected);
    EXPECT_FALSE(WorkingDirectory::file_exists("pwned"));
}

TEST(SystemInterpreter, FindsTheInterpreterThroughUpperCaseComspecOnly) {
    WorkingDirectory directory;
    // An interpreter of our own that leaves a mark and its arguments.
    WorkingDirectory::write_file("interp", "#!/bin/sh\nprintf '%s\\n' \"$@\" > used.txt\n");
    chmod("interp", 0755);
    const std::string interp = (directory.path() / "interp").string();
    posix_interpreter::SystemInterpreter interpreter;
    {
        ComspecSetting comspec(interp);
        EXPECT_EQ(interpreter.run(CommandLine::fixed("ECHO hello")), InterpreterOutcome::Ran);
        EXPECT_EQ(WorkingDirectory::read_file("used.txt"), "-c\nECHO hello\n");
    }
    std::filesystem::remove("used.txt");
    {
        // A lower-case name is not the interpreter's: /bin/sh runs the line.
        ComspecSetting comspec(std::nullopt);
        setenv("comspec", interp.c_str(), 1);
        EXPECT_EQ(interpreter.run(CommandLine::fixed("echo plain > plain.txt")),
                  InterpreterOutcome::Ran);
        unsetenv("comspec");
        EXPECT_FALSE(WorkingDirectory::file_exists("used.txt"));
        EXPECT_EQ(WorkingDirectory::read_file("plain.txt"), "plain\n");
    }
}

// Runs `line` with this process's standard output and standard error on
// one file, and returns what reached it.
std::string output_of_run(const CommandLine& line) {
    const int saved_output = dup(STDOUT_FILENO);
    const int saved_error = dup(STDERR_FILENO);
    const int file = open("reached.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(file, STDOUT_FILENO);
    dup2(file, STDERR_FILENO);
    close(file);
    posix_interpreter::SystemInterpreter interpreter;
    const InterpreterOutcome outcome = interpreter.run(line);
    dup2(saved_output, STDOUT_FILENO);
    dup2(saved_error, STDERR_FILENO);
    close(saved_output);
    close(saved_error);
    EXPECT_EQ(outcome, InterpreterOutcome::Ran);
    return WorkingDirectory::read_file("reached.txt");
}

TEST(SystemInterpreter, ALineWhoseOutputIsDiscardedSaysNothingButStillRuns) {
    ComspecSetting comspec(std::nullopt);
    struct Case {
        interpreter::InterpreterOutput output;
        bool heard;
    };
    for (const Case& c : {Case{interpreter::InterpreterOutput::Screen, true},
                          Case{interpreter::InterpreterOutput::Discarded, false}}) {
        SCOPED_TRACE(c.heard ? "on the screen" : "discarded");
        // A new directory for each case, so that a COPY left by the first cannot pass for one made
        // by the second.
        WorkingDirectory directory;
        // A shell has no ECHO: it complains on standard error, after the
        // redirection has made COPY.
        CommandLine line = CommandLine::fixed("echo said; ECHO Y>>COPY TONEQUIL.DAT DIALDIR.DIR");
        line.output = c.output;
        const std::string reached = output_of_run(line);
        if (c.heard) {
            EXPECT_TRUE(reached.starts_with("said\n")) << reached;
            EXPECT_NE(reached.find("ECHO"), std::string::npos) << reached;
        } else {
            EXPECT_EQ(reached, "");
        }
        // read_file throws when the file is missing, so this also shows that the discarded line
        // was executed.
        EXPECT_EQ(WorkingDirectory::read_file("COPY"), "");
    }
}

TEST(SystemInterpreter, AnInterpreterThatCannotBeStartedIsReported) {
    WorkingDirectory directory;
    WorkingDirectory::write_file("not-a-program", "just text");
    chmod("not-a-program", 0644);
    for (const std::string& path : {std::string("/nonexistent/COMMAND.COM"), std::string(""),
                                    (directory.path() / "not-a-program").string()}) {
        SCOPED_TRACE(path);
        ComspecSetting comspec(path);
        posix_interpreter::SystemInterpreter interpreter;
        EXPECT_EQ(interpreter.run(CommandLine::fixed("true")), InterpreterOutcome::NotStarted);
    }
}

// A command that fails or is not found still counts as run; the hand-off
// gives back the status as a shell reports it, a signal's end as 128 + its
// number, whether the interpreter or the program it became was ended.
TEST(SystemInterpreter, TheHandOffGivesTheStatusAShellWouldReport) {
    WorkingDirectory directory;
    ComspecSetting comspec(std::nullopt);
    WorkingDirectory::write_file("ends-by-term", "#!/bin/sh\nkill -TERM $$\nsleep 5\n");
    chmod("ends-by-term", 0755);
    struct Case {
        const char* what;
        CommandLine line;
        int status;
    };
    const Case cases[] = {
        {"success", CommandLine::fixed("true"), 0},
        {"a failure", CommandLine::fixed("exit 3"), 3},
        {"a command not found", CommandLine::fixed("no-such-command-anywhere 2>/dev/null"), 127},
        {"a program not found", CommandLine::program_with_arguments("./no-such-program", {"1"}),
         127},
        {"the interpreter ended by a signal", CommandLine::fixed("kill -TERM $$; sleep 5"),
         128 + SIGTERM},
        {"the program ended by a signal", CommandLine::program_with_arguments("./ends-by-term", {}),
         128 + SIGTERM},
        // Stopped as by Ctrl+Z, which stops the whole job but not the program: continued,
        // and its own status comes back.
        {"the interpreter stopped", CommandLine::fixed("kill -TSTP $$; exit 5"), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::ScriptedTerminal terminal;
        terminal::PrinterEcho printer("/nonexistent");
        console::Console console(terminal, printer);
        posix_interpreter::SystemInterpreter interpreter;
        CommandLine line = c.line;
        line.output = interpreter::InterpreterOutput::Discarded;
        EXPECT_EQ(commands::hand_off(console, interpreter, line), c.status);
    }
}

// Whoever started the program may have left SIGCHLD ignored, which would
// let the system reap the interpreter and lose its status.
TEST(SystemInterpreter, KeepsTheStatusWhenSigchldWasIgnored) {
    ComspecSetting comspec(std::nullopt);
    struct sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    sigemptyset(&ignored.sa_mask);
    struct sigaction before {};
    sigaction(SIGCHLD, &ignored, &before);
    posix_interpreter::SystemInterpreter interpreter;
    EXPECT_EQ(interpreter.run(CommandLine::fixed("exit 3")), InterpreterOutcome::Ran);
    EXPECT_EQ(interpreter.exit_status(), 3);
    struct sigaction after {};
    sigaction(SIGCHLD, &before, &after);
    // And it is left as it was found.
    EXPECT_EQ(after.sa_handler, SIG_IGN);
}

// The interpreter becomes the program it names: the program's parent is
// this process, with no waiting shell between them.
TEST(SystemInterpreter, TheProgramIsTheInterpretersOwnProcess) {
    WorkingDirectory directory;
    ComspecSetting comspec(std::nullopt);
    WorkingDirectory::write_file("parent", "#!/bin/sh\necho $PPID > parent.txt\n");
    chmod("parent", 0755);
    posix_interpreter::SystemInterpreter interpreter;
    EXPECT_EQ(interpreter.run(CommandLine::program_with_arguments("./parent", {"x"})),
              InterpreterOutcome::Ran);
    EXPECT_EQ(WorkingDirectory::read_file("parent.txt"), std::to_string(getpid()) + "\n");
}

}  // namespace
