// Page: the entry checks, the lookup in DIALDIR.DIR and the pager command
// line handed to the interpreter, with its values as separate arguments.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/program_run.hpp"

namespace {

using Arguments = std::vector<std::string>;
using testing_support::ProgramRun;
using testing_support::record;
using testing_support::WorkingDirectory;

// The position in this string is the entry's number, from 1 to 5, and the tests below type those
// numbers. The delays cover the words Default, Four, Ten and Six and the plain value 15; Ed has an
// empty pager number. Reordering the records would break the expected arguments.
const std::string kFiveEntries =
    record("Ann", "555-0134", "Default") + record("Bob", "555-0178", "Four") +
    record("Cy", "555-0112", "Ten") + record("Di", "555 0190", "Six") + record("Ed", "", "15");

// Each test makes its own run, in a directory of its own.
class PageFlow : public ::testing::Test {};

TEST_F(PageFlow, TheEntryChecksAndTheCommandLine) {
    // The arguments stand in the order delay, port, pager number, own phone number. The keys must
    // bring each run to an end: where nothing is paged they finish with a quit, otherwise the page
    // itself ends the program.
    struct Case {
        const char* what;
        const char* keys;
        std::optional<Arguments> paged;  // nothing: returned to the prompt and quit
        int page_prompts;
    };
    // In "p, -2, 6, 1" the first answer is below 1 and the second above the five entries, so the
    // prompt comes three times before entry 1 is paged. In "7, Enter, q" the number typed at the
    // command prompt is too high, which brings up the Page prompt once, and Enter alone leaves it.
    const Case cases[] = {
        {"a number at the command prompt", "3\r", Arguments{"10", "COM2", "555-0112", "555-0100"},
         0},
        {"Page asks first", "p\r2\r", Arguments{"4", "COM2", "555-0178", "555-0100"}, 1},
        {"Default pages as 6", "P\r1\r", Arguments{"6", "COM2", "555-0134", "555-0100"}, 1},
        {"Six pages as 6", "4\r", Arguments{"6", "COM2", "555 0190", "555-0100"}, 0},
        {"other delays and empty values pass unchanged", "5\r",
         Arguments{"15", "COM2", "", "555-0100"}, 0},
        {"Enter alone aborts", "p\r\rq\r", std::nullopt, 1},
        {"zero aborts", "p\r0\rq\r", std::nullopt, 1},
        {"below 1 and above the count ask again", "p\r-2\r6\r1\r",
         Arguments{"6", "COM2", "555-0134", "555-0100"}, 3},
        {"above the count at the command prompt shows the Page prompt", "7\r\rq\r", std::nullopt,
         1},
        {"a fractional number asks again", "p\r2.5\r0\rq\r", std::nullopt, 2},
        {"a number written another way", "p\r&H3\r",
         Arguments{"10", "COM2", "555-0112", "555-0100"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun run;
        WorkingDirectory::write_file("TONEQUIL.CFG", std::string(testing_support::kConfiguration));
        WorkingDirectory::write_file("DIALDIR.DIR", kFiveEntries);
        int page_prompts = 0;
        // The hook looks at the screen before a key is read. Requiring the cursor at column 33
        // counts a prompt only while its answer is still empty; for "-2" the cursor has moved on
        // before the 2 is read, so the prompt is not counted twice.
        run.terminal.before_key = [&](std::size_t) {
            const console::Screen& shown = run.terminal.last_shown;
            if (shown.cursor == console::Position{22, 33} &&
                shown.row_text(22).find("Entry to Page (Enter)=Abort: ") != std::string::npos)
                ++page_prompts;
        };
        run.terminal.add_keys(c.keys);
        EXPECT_EQ(run.run(), 0);
        EXPECT_EQ(page_prompts, c.page_prompts);
        if (c.paged) {
            // ASSERT leaves the test when there is no line, since the next statement would index
            // an empty vector.
            ASSERT_EQ(run.interpreter.lines.size(), 1u);
            const interpreter::CommandLine& line = run.interpreter.lines[0];
            EXPECT_EQ(line.arguments, *c.paged);
            // The script is the same for every entry paged. The shell expands "$@" to one word per
            // argument, so the values are not parsed as shell text, and an empty one still holds
            // its place.
            EXPECT_EQ(line.script, "exec VOXIMARK \"$@\"");
            // The text form joins the values with single blanks, so an empty value shows as two
            // blanks in a row: entry 5 gives "VOXIMARK 15 COM2  555-0100".
            std::string text = "VOXIMARK";
            for (const std::string& a : *c.paged) text += " " + a;
            EXPECT_EQ(line.text, text);
            // What VOXIMARK reports is the user's to read.
            EXPECT_EQ(line.output, interpreter::InterpreterOutput::Screen);
            // The exit sequence follows the hand-off.
            EXPECT_EQ(run.console.attribute(), console::make_attribute(7, 0));
            EXPECT_EQ(run.terminal.suspends, 1);
        } else {
            EXPECT_TRUE(run.interpreter.lines.empty());
        }
        // Paged or aborted, the terminal is finished exactly once.
        EXPECT_EQ(run.terminal.finishes, 1);
    }
}

// A page ends with the status the interpreter ended with; only a dialler
// the interpreter could not find is explained, as nothing else could say
// so. A failure to start the interpreter is the handler's, not this.
TEST_F(PageFlow, EndsWithTheInterpretersStatus) {
    // By shell convention 127 means that the command was not found, 126 that it was found but
    // could not be run, and 128 plus a signal number that the signal ended it, so 128 + 15 is
    // SIGTERM. Only 127 brings a note; the others pass through as the program's own exit status.
    struct Case {
        int status;
        std::string notes;
    };
    const Case cases[] = {
        {0, ""},
        {3, ""},
        {126, ""},
        {127,
         "tonequil: the page was not sent: VOXIMARK is not on the PATH (status 127)\n"
         "tonequil: install it (make install, or the tonequil package) or add its directory to "
         "PATH\n"},
        {128 + 15, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        ProgramRun run;
        WorkingDirectory::write_file("TONEQUIL.CFG", std::string(testing_support::kConfiguration));
        WorkingDirectory::write_file("DIALDIR.DIR", kFiveEntries);
        run.interpreter.status = c.status;
        run.terminal.add_keys("2\r");
        EXPECT_EQ(run.run(), c.status);
        ASSERT_EQ(run.interpreter.lines.size(), 1u);
        EXPECT_EQ(run.notes.str(), c.notes);
        // Ended through the exit sequence all the same.
        EXPECT_EQ(run.console.attribute(), console::make_attribute(7, 0));
        EXPECT_EQ(run.terminal.finishes, 1);
    }
}

// The dialler takes over the screen as it stands: the cursor at the start of row 23, and the
// command typed still readable on row 22 above it. The copy taken at the suspend is checked,
// because the final screen could differ.
TEST_F(PageFlow, TheScreenIsLeftAsItWasForTheDialler) {
    ProgramRun run;
    WorkingDirectory::write_file("TONEQUIL.CFG", std::string(testing_support::kConfiguration));
    WorkingDirectory::write_file("DIALDIR.DIR", kFiveEntries);
    run.terminal.add_keys("2\r");
    run.run();
    EXPECT_EQ(run.terminal.screen_at_suspend.cursor, (console::Position{23, 1}));
    EXPECT_THAT(run.terminal.screen_at_suspend.row_text(22),
                testing::StartsWith(" \u2502 Tonequil Command: 2 "));
}

TEST_F(PageFlow, HostileValuesStayWholeArguments) {
    ProgramRun run;
    // The first value is the user's own phone number, empty here, and the second is the port. They
    // come back as the last and the second argument.
    WorkingDirectory::write_file("TONEQUIL.CFG", "\"\"\r\n\"COM1; reboot\"\r\n");
    WorkingDirectory::write_file("DIALDIR.DIR", record("Eve", "555; rm -rf ~", "$(touch pwned)"));
    run.terminal.add_keys("1\r");
    run.run();
    ASSERT_EQ(run.interpreter.lines.size(), 1u);
    EXPECT_EQ(run.interpreter.lines[0].arguments,
              (Arguments{"$(touch pwned)", "COM1; reboot", "555; rm -rf ~", ""}));
    // The values appear here just as they are, without quoting, which is why this text must not be
    // run as a command; the script and the arguments are for that. The trailing blank comes from
    // the empty phone number.
    EXPECT_EQ(run.interpreter.lines[0].text, "VOXIMARK $(touch pwned) COM1; reboot 555; rm -rf ~ ");
}

TEST_F(PageFlow, TheLineMayHold124BytesButNot125) {
    // Both sides of the limit are tried: 124 is the longest line that is still handed on, and 125
    // the first that is refused.
    for (std::size_t length : {124u, 125u}) {
        SCOPED_TRACE(length);
        ProgramRun run;
        WorkingDirectory::write_file("TONEQUIL.CFG", std::string(testing_support::kConfiguration));
        // "VOXIMARK 6 COM2 " + pager + " 555-0100" is 25 bytes besides the pager.
        const std::string pager(length - 25, '9');
        // The pager number is 99 or 100 nines long. The delay must stay "Default", which pages as
        // the single digit 6; a delay of two digits would make the line one byte longer and shift
        // the limit.
        WorkingDirectory::write_file("DIALDIR.DIR", record("Long", pager, "Default"));
        run.terminal.add_keys("1\r");
        run.run();
        // One line is expected in both cases, the dialler's at 124 bytes and the handler's at 125,
        // so the count alone does not tell them apart and the text is checked below.
        ASSERT_EQ(run.interpreter.lines.size(), 1u);
        if (length == 124) {
            EXPECT_EQ(run.interpreter.lines[0].text.size(), 124u);
            EXPECT_EQ(run.interpreter.lines[0].arguments[2], pager);
            EXPECT_EQ(run.notes.str(), "");
        } else {
            // Nothing ran but the handler's own line.
            EXPECT_EQ(run.interpreter.lines[0].text, "ECHO Y>>COPY TONEQUIL.DAT DIALDIR.DIR");
            EXPECT_THAT(run.row(22),
                        testing::StartsWith(" \u2502 ERROR: Fatal Error, exiting program"));
            // The note gives the entry's number and both lengths, so the user can tell which
            // record to shorten and by how much.
            EXPECT_EQ(run.notes.str(),
                      "tonequil: the pager command line for entry 1 is 125 bytes long, but at "
                      "most 124 fit: Illegal function call (error 5)\n"
                      "tonequil: shorten that entry's pager number or delay in DIALDIR.DIR with "
                      "a text editor, or the values in TONEQUIL.CFG\n");
        }
    }
}

TEST_F(PageFlow, AFileShortenedSinceItWasCountedEndsTheProgramSilently) {
    ProgramRun run;
    WorkingDirectory::write_file("TONEQUIL.CFG", std::string(testing_support::kConfiguration));
    WorkingDirectory::write_file("DIALDIR.DIR", kFiveEntries);
    // The file is replaced just before the first key is read, when the program has already counted
    // five entries. Entry 2 then passes the range check, but its record has only two of the three
    // fields, so the lookup runs out of file.
    run.terminal.before_key = [](std::size_t read) {
        if (read == 0)
            WorkingDirectory::write_file("DIALDIR.DIR",
                                         record("Ann", "1", "Four") + "\"Bob\" \"2\"\r\n");
    };
    run.terminal.add_keys("2\r");
    // Ending silently means status 0, no hand-off, the usual exit attribute and the command row
    // left as typed, with no fatal error written over it.
    EXPECT_EQ(run.run(), 0);
    EXPECT_TRUE(run.interpreter.lines.empty());
    EXPECT_EQ(run.console.attribute(), console::make_attribute(7, 0));
    EXPECT_THAT(run.row(22), testing::StartsWith(" \u2502 Tonequil Command: 2 "));
}

TEST_F(PageFlow, AnInterpreterThatCannotStartEndsInTheHandlerAndThenTheReport) {
    using interpreter::InterpreterOutcome;
    // The failure's parts show up in the note: the interpreter's path, whether COMSPEC named it,
    // and the errno behind the reason in brackets. With all of them empty, only the BASIC error
    // and its number are told.
    struct Case {
        const char* what;
        InterpreterOutcome outcome;
        interpreter::StartFailure failure;
        std::string report;
        // Told once: the handler's own hand-off fails in the same words.
        std::string notes;
    };
    const Case cases[] = {
        {"the reason not known",
         InterpreterOutcome::NotStarted,
         {},
         "Illegal function call",
         "tonequil: Illegal function call (error 5)\n"},
        {"the default interpreter missing",
         InterpreterOutcome::NotStarted,
         {"/bin/sh", false, ENOENT, "/bin/sh", "-c"},
         "Illegal function call",
         "tonequil: could not start the command interpreter /bin/sh (No such file or "
         "directory): Illegal function call (error 5)\n"},
        {"no memory for COMSPEC's interpreter",
         InterpreterOutcome::OutOfMemory,
         {"/usr/bin/dash", true, ENOMEM, "/bin/sh", "-c"},
         "Out of memory",
         "tonequil: could not start the command interpreter \"/usr/bin/dash\" named by COMSPEC "
         "(Cannot allocate memory): Out of memory (error 7)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun run;
        WorkingDirectory::write_file("TONEQUIL.CFG", std::string(testing_support::kConfiguration));
        WorkingDirectory::write_file("DIALDIR.DIR", kFiveEntries);
        // The outcome stays set for the whole run, so the handler's own command fails like the
        // page did. That is why two lines are recorded while the exact comparison of the notes
        // allows only one message.
        run.interpreter.outcome = c.outcome;
        run.interpreter.failure = c.failure;
        run.terminal.add_keys("1\rk");
        EXPECT_EQ(run.run(), 1);
        ASSERT_EQ(run.interpreter.lines.size(), 2u);
        EXPECT_EQ(run.interpreter.lines[1].text, "ECHO Y>>COPY TONEQUIL.DAT DIALDIR.DIR");
        // The row on which the report lands is not fixed here, so all 25 are searched. The
        // comparison is with the whole row, so the report must stand alone on its line.
        bool reported = false;
        for (int row = 1; row <= 25; ++row)
            reported =
                reported ||
                run.row(row) == c.report + " in line 2000 of module TONEQUIL at address 0001:07D0";
        EXPECT_TRUE(reported);
        EXPECT_EQ(run.notes.str(), c.notes);
    }
}

// Ctrl+Break while the handler is on its way: the break report ends the
// run, and the error that brought the handler on is still told, in the
// exit status too.
TEST_F(PageFlow, ABreakInTheHandlerStillTellsTheError) {
    ProgramRun run;
    WorkingDirectory::write_file("TONEQUIL.CFG", std::string(testing_support::kConfiguration));
    WorkingDirectory::write_file("DIALDIR.DIR", kFiveEntries);
    run.interpreter.outcome = interpreter::InterpreterOutcome::NotStarted;
    run.interpreter.failure = {"/bin/sh", false, ENOENT, "/bin/sh", "-c"};
    // The break is raised during the hand-off that is about to fail, so it is already pending when
    // the handler takes over. Raised before the run, it would have met the command prompt instead.
    run.interpreter.while_running = [&](const interpreter::CommandLine&) {
        run.terminal.signal_break();
    };
    run.terminal.add_keys("1\rk");
    // Status 1 is that of the failed start, as in the test above: the break cuts the handler short
    // but does not turn the run into a success.
    EXPECT_EQ(run.run(), 1);
    // The handler's own command line never ran.
    EXPECT_EQ(run.interpreter.lines.size(), 1u);
    // Any row may hold the break report, and a part of the row is enough, since only the fact that
    // it was shown matters here.
    bool stopped = false;
    for (int row = 1; row <= 25; ++row)
        stopped = stopped || run.row(row).find("*Break*") != std::string::npos;
    EXPECT_TRUE(stopped);
    EXPECT_EQ(run.notes.str(),
              "tonequil: could not start the command interpreter /bin/sh (No such file or "
              "directory): Illegal function call (error 5)\n");
}

}  // namespace
