// The command prompt loop and the ways a run ends: quit, the fatal-error
// handler, the fatal report and the break keys.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/program_run.hpp"

namespace {

using console::Key;
using console::KeyName;
using interpreter::InterpreterOutcome;
using testing_support::ProgramRun;
using testing_support::WorkingDirectory;

class CommandPromptFlow : public ::testing::Test {
  protected:
    void SetUp() override {
        WorkingDirectory::write_file("TONEQUIL.CFG", std::string(testing_support::kConfiguration));
    }
    ProgramRun program;
};

TEST_F(CommandPromptFlow, UnknownCommandsBringThePromptBackOnABlankedLine) {
    // Each of these is compared exactly with the dispatch table and fails.
    for (const char* typed : {"", "x", "Add", "0", "14", "01", "QQ", " \"\" "}) {
        SCOPED_TRACE(typed);
        ProgramRun run;
        WorkingDirectory::write_file("TONEQUIL.CFG", std::string(testing_support::kConfiguration));
        run.terminal.add_keys(std::string(typed) + "\r");
        int prompts_seen = 0;
        run.terminal.before_key = [&](std::size_t read) {
            if (read == std::string(typed).size() + 1) {
                // Back at the prompt: the line holds only the prompt again.
                EXPECT_EQ(run.terminal.last_shown.row_text(22),
                          " │ Tonequil Command:                                                    "
                          "     │");
                EXPECT_EQ(run.terminal.last_shown.cursor, (console::Position{22, 22}));
                ++prompts_seen;
            }
        };
        run.terminal.add_keys("q\r");
        EXPECT_EQ(run.run(), 0);
        EXPECT_EQ(prompts_seen, 1);
        EXPECT_EQ(run.terminal.finishes, 1);
    }
}

TEST_F(CommandPromptFlow, ALongCommandIsBlankedBeforeThePromptReturns) {
    program.terminal.add_keys(std::string(60, 'z') + "\rq\r");
    program.run();
    // The answer ran over the frame up to column 80 and wrapped onto row 23;
    // the blanking covers columns 4 to 77 only, so the rest stays.
    EXPECT_EQ(program.row(22), " │ Tonequil Command: q" + std::string(55, ' ') + "zzz");
    EXPECT_THAT(program.row(23), testing::StartsWith("z└──"));
}

TEST_F(CommandPromptFlow, AnEntryNumberWithoutEntriesGoesToThePagePrompt) {
    program.terminal.add_keys("5\r\rq\r");
    EXPECT_EQ(program.run(), 0);
    EXPECT_THAT(program.terminal.before_key_number(2).screen.row_text(22),
                testing::StartsWith(" │ Entry to Page (Enter)=Abort:"));
    EXPECT_TRUE(program.interpreter.lines.empty());
}

TEST_F(CommandPromptFlow, AMissingConfigurationEndsInTheHandlerWithTheLabelsAbsent) {
    std::filesystem::remove("TONEQUIL.CFG");
    EXPECT_EQ(program.run(), 1);
    EXPECT_EQ(program.row(17),
              " │                                                         │                 │");
    EXPECT_EQ(program.row(19),
              " │                                                         │                 │");
    EXPECT_EQ(program.row(22),
              " │ ERROR: Fatal Error, exiting program                                       │");
    for (int c = 4; c < 4 + 35; ++c) EXPECT_EQ(program.colour_at(22, c), 12);
    ASSERT_EQ(program.interpreter.lines.size(), 1u);
    EXPECT_EQ(program.interpreter.lines[0].text, "ECHO Y>>COPY TONEQUIL.DAT DIALDIR.DIR");
    EXPECT_EQ(program.interpreter.lines[0].script, "ECHO Y>>COPY TONEQUIL.DAT DIALDIR.DIR");
    EXPECT_TRUE(program.interpreter.lines[0].arguments.empty());
    // Nothing the interpreter says about it reaches the screen.
    EXPECT_EQ(program.interpreter.lines[0].output, interpreter::InterpreterOutput::Discarded);
    EXPECT_EQ(program.console.attribute(), console::make_attribute(7, 0));
    EXPECT_EQ(program.terminal.suspends, 1);
    EXPECT_EQ(program.terminal.resumes, 1);
    EXPECT_EQ(WorkingDirectory::read_file("DIALDIR.DIR"), "");
}

TEST_F(CommandPromptFlow, TheHandlerLeavesTextBeyondItsMessageOnThePromptLine) {
    // A configuration with one item fails only at the second read.
    WorkingDirectory::write_file("TONEQUIL.CFG", "555-0100\r\n");
    program.run();
    EXPECT_EQ(program.row(22),
              " │ ERROR: Fatal Error, exiting program                                       │");

    // Here the error comes while a long Add answer stands on the prompt line:
    // DIALDIR.DIR is replaced by a folder before the entry is appended.
    ProgramRun run;
    WorkingDirectory::write_file("TONEQUIL.CFG", std::string(testing_support::kConfiguration));
    run.terminal.before_key = [](std::size_t read) {
        if (read == 2) {
            std::filesystem::remove("DIALDIR.DIR");
            std::filesystem::create_directory("DIALDIR.DIR");
        }
    };
    run.terminal.add_keys("a\rBob\r555\r");
    run.terminal.add_keys(std::string(30, '7') + "\r");
    run.run();
    // The 35-character message covers columns 4 to 38; the answer from
    // column 37 on stays visible beyond it.
    EXPECT_EQ(run.row(22), " \u2502 ERROR: Fatal Error, exiting program" + std::string(28, '7') +
                               std::string(11, ' ') + "\u2502");
}

TEST_F(CommandPromptFlow, AnInterpreterThatCannotStartGivesTheFatalReport) {
    struct Case {
        InterpreterOutcome outcome;
        const char* text;
    };
    const Case cases[] = {
        {InterpreterOutcome::NotStarted, "Illegal function call"},
        {InterpreterOutcome::OutOfMemory, "Out of memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ProgramRun run;  // no TONEQUIL.CFG: the handler runs
        run.interpreter.outcome = c.outcome;
        run.terminal.add_keys("k");  // the key that returns to the system
        run.console.set_colour(14);
        EXPECT_EQ(run.run(), 1);
        // The report's line ends scrolled it up from row 24.
        EXPECT_EQ(run.row(21),
                  std::string(c.text) + " in line 2000 of module TONEQUIL at address 0001:07D0");
        EXPECT_EQ(run.row(22), "");
        EXPECT_EQ(run.row(23), "Hit any key to return to system");
        EXPECT_EQ(run.row(24), "");
        EXPECT_EQ(run.terminal.keys_read, 1u);
        // No exit sequence on this path: the handler's colour stays.
        EXPECT_EQ(run.console.attribute(), console::make_attribute(12, 0));
    }
}

TEST_F(CommandPromptFlow, BreakAndCtrlCStopWithBreakAndHitAnyKey) {
    struct Case {
        const char* what;
        std::function<void(ProgramRun&)> press;
    };
    const Case cases[] = {
        {"Ctrl+C while editing", [](ProgramRun& r) { r.terminal.add_keys("ab\x03"); }},
        {"Ctrl+Break key",
         [](ProgramRun& r) {
             r.terminal.add_keys("ab");
             r.terminal.add_key(Key::named(KeyName::Break));
         }},
        {"Ctrl+Break signal",
         [](ProgramRun& r) {
             r.terminal.add_keys("ab");
             r.terminal.before_key = [&r](std::size_t read) {
                 if (read == 2) r.terminal.signal_break();
             };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun run;
        WorkingDirectory::write_file("TONEQUIL.CFG", std::string(testing_support::kConfiguration));
        c.press(run);
        run.terminal.add_keys("k");
        EXPECT_EQ(run.run(), 0);
        EXPECT_THAT(run.row(22), testing::StartsWith(" │ Tonequil Command: ab*Break*"));
        EXPECT_THAT(run.row(23), testing::StartsWith("Hit any key to return to system──"));
        EXPECT_EQ(run.screen().cursor, (console::Position{24, 1}));
        EXPECT_GE(run.terminal.discards, 2);
        EXPECT_EQ(run.console.attribute(), console::make_attribute(3, 0));  // colours not reset
        EXPECT_TRUE(run.interpreter.lines.empty());
    }
}

TEST_F(CommandPromptFlow, RedirectedInputEndingStopsWithoutWaitingForAKey) {
    program.terminal.interactive = false;
    program.terminal.add_keys("ab");  // then the input ends
    EXPECT_EQ(program.run(), 0);
    EXPECT_THAT(program.row(22), testing::StartsWith(" │ Tonequil Command: ab*Break*"));
    EXPECT_THAT(program.row(23), testing::StartsWith(" └──"));
}

TEST_F(CommandPromptFlow, ThePrinterEchoCopiesWhatIsWrittenWhileItIsOn) {
    program.terminal.add_key(Key::named(KeyName::PrintEcho));
    program.terminal.add_keys("x\r");
    program.terminal.add_key(Key::named(KeyName::PrintEcho));
    program.terminal.add_keys("q\r");
    program.run();
    const std::string printed = WorkingDirectory::read_file(program.printer_path);
    EXPECT_EQ(printed, "x\r\n" + std::string(74, ' ') + "\r\nTonequil Command: ");
}

TEST_F(CommandPromptFlow, APrinterThatCannotBeOpenedIsARunTimeError) {
    ProgramRun run;
    WorkingDirectory::write_file("TONEQUIL.CFG", std::string(testing_support::kConfiguration));
    std::filesystem::create_directory("printer.out");  // a directory cannot be printed to
    run.terminal.add_key(Key::named(KeyName::PrintEcho));
    EXPECT_EQ(run.run(), 1);
    EXPECT_EQ(run.row(22),
              " │ ERROR: Fatal Error, exiting program                                       │");
    // Standard error names the printer and why it could not be opened,
    // then where the printer is set and this system's printer otherwise.
    EXPECT_EQ(run.notes.str(),
              "tonequil: could not open the printer " + run.printer_path +
                  " (Is a directory): Device fault (error 25)\n"
                  "tonequil: TONEQUIL_PRINTER names the printer the echo (Ctrl+PrtSc) writes to, "
                  "LPT2 when unset\n");
}

}  // namespace
