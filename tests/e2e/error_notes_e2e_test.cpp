// What the user is told on standard error when the program ends on a
// run-time error: the screen stays as it always was, and once the terminal
// has been given back, the lines after it say what failed and what to do.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "e2e/expected_screen.hpp"
#include "e2e/pty_session.hpp"
#include "e2e/run_directory.hpp"
#include "support/nobody.hpp"

namespace e2e {
namespace {

constexpr std::string_view kFatalMessage = "ERROR: Fatal Error, exiting program";
// Compared with a whole row of the screen, so nothing else may stand on the report's row.
constexpr std::string_view kReport =
    "Illegal function call in line 2000 of module TONEQUIL at address 0001:07D0";

// One way to fail: what the run finds, what is typed, and what must be left on the screen and on
// standard error. An empty `screen` chooses the other ending, in which the fatal report appears
// and waits for a key; the final screen is then not compared.
struct Case {
    const char* what;
    // Without a value the file is not written at all, which differs from an empty file; the same
    // goes for `directory_file`.
    std::optional<std::string> configuration;
    std::optional<std::string> directory_file;
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
    // Typed at the command prompt; none when start-up fails.
    std::string keys;
    // Takes the write permission from the run directory and has the program run without root's
    // rights.
    bool read_only_directory = false;
    // The screen once the program has ended, rows 1 to 22.
    std::vector<std::string> screen;
    // "{dir}" stands for the run directory.
    std::string notes;
};

// Puts the run directory in for each `{dir}`; the notes on the unwritable directory hold two. The
// search goes on after the inserted path, so a path that itself contained `{dir}` would not be
// expanded again and the loop ends.
std::string with_directory(std::string text, const std::string& directory) {
    static constexpr std::string_view kPlace = "{dir}";
    for (std::size_t at = text.find(kPlace); at != std::string::npos;
         at = text.find(kPlace, at + directory.size()))
        text.replace(at, kPlace.size(), directory);
    return text;
}

// Gives a run directory its owner's rights back when a case ends, however
// it ends, so that it can be removed.
class WritableAgain {
  public:
    explicit WritableAgain(const ScratchDirectory& directory) : directory_(directory) {}
    // A destructor must not throw, so the form that reports through an error code is used and its
    // result dropped. The owner's rights replace whatever mode the case had set.
    ~WritableAgain() {
        std::error_code ignored;
        std::filesystem::permissions(directory_.path(), std::filesystem::perms::owner_all, ignored);
    }
    // Not copyable: one guard stands for one directory.
    WritableAgain(const WritableAgain&) = delete;
    WritableAgain& operator=(const WritableAgain&) = delete;

  private:
    // Held by reference, so the directory has to outlive the guard.
    const ScratchDirectory& directory_;
};

// Takes its own copy of the screen, puts the fatal message on the prompt line and keeps rows 1 to
// 22, the part that is compared.
std::vector<std::string> failed_start_up(ExpectedScreen screen) {
    return screen.prompt(kFatalMessage).rows(22);
}

TEST(ErrorNotes, EachFailureKeepsItsScreenAndThenSaysWhatWentWrong) {
    const std::string one_entry = directory_record("Ann Baker", "555-0134", "Default");
    // Index 21 is row 22. Three spaces put the message in column 4, where it also stands within
    // the frame of the main screen, but here no frame has been drawn yet.
    std::vector<std::string> blank_but_message(22);
    blank_but_message[21] = "   " + std::string(kFatalMessage);
    // The cases with a screen fail during start-up and need no key. The two with COMSPEC start
    // normally, fail when entry 1 is chosen with `1` and Enter, and end through the fatal report.
    // In the LF cases the file has no CR LF at all, so its lines do not count as separate items:
    // the configuration runs out of input, and the directory's entry has 1 item of 3.
    const Case cases[] = {
        {"TONEQUIL.CFG missing",
         std::nullopt,
         std::nullopt,
         {},
         "",
         false,
         failed_start_up(ExpectedScreen::main_screen().without_configuration()),
         "tonequil: could not open TONEQUIL.CFG in {dir} (No such file or directory): File not "
         "found (error 53)\n"
         "tonequil: it holds your own phone number and the COM port; this writes one: "
         "printf '\"5551234\",\"COM1\"\\r\\n' > TONEQUIL.CFG\n"},
        {"TONEQUIL.CFG with LF line ends",
         "555-0100\nCOM2\n",
         std::nullopt,
         {},
         "",
         false,
         failed_start_up(ExpectedScreen::main_screen().without_configuration()),
         "tonequil: could not read TONEQUIL.CFG in {dir}: Input past end of file (error 62)\n"
         "tonequil: its lines end in LF alone: line ends must be CR LF (this mends them: sed -i "
         "'s/\\r*$/\\r/' TONEQUIL.CFG), or the two values on one line with a comma between\n"},
        {"TONEQUIL.CFG with only the phone number",
         "555-0100\r\n",
         std::nullopt,
         {},
         "",
         false,
         failed_start_up(ExpectedScreen::main_screen().without_configuration()),
         "tonequil: could not read TONEQUIL.CFG in {dir}: Input past end of file (error 62)\n"
         "tonequil: it must hold your own phone number and the COM port, each on a line ending "
         "in CR LF, or both on one line with a comma between\n"},
        {"DIALDIR.DIR with LF line ends, one item in all",
         std::string(kConfiguration),
         "Ann Baker 555-0134 Default\nBob Carter 555-0178 Four\n",
         {},
         "",
         false,
         failed_start_up(ExpectedScreen::main_screen()),
         "tonequil: entry 1 of DIALDIR.DIR in {dir} has 1 of its 3 items: Subscript out of "
         "range (error 9)\n"
         "tonequil: its lines end in LF alone: line ends must be CR LF; this mends them: sed -i "
         "'s/\\r*$/\\r/' DIALDIR.DIR\n"},
        {"DIALDIR.DIR with one item",
         std::string(kConfiguration),
         "\"Ann Baker\"\r\n",
         {},
         "",
         false,
         failed_start_up(ExpectedScreen::main_screen()),
         "tonequil: entry 1 of DIALDIR.DIR in {dir} has 1 of its 3 items: Subscript out of "
         "range (error 9)\n"
         "tonequil: each entry is one line, \"name\" \"pager number\" \"delay\" ending in CR "
         "LF; mend the file in a text editor\n"},
        // Creating DIALDIR.DIR comes before the main screen is drawn.
        {"a directory that cannot be written",
         std::string(kConfiguration),
         std::nullopt,
         {},
         "",
         true,
         blank_but_message,
         "tonequil: could not create DIALDIR.DIR in {dir} (Permission denied): Path/File access "
         "error (error 75)\n"
         "tonequil: the program keeps DIALDIR.DIR in the directory it is started in: start it "
         "in a directory you may write to, or make {dir} writable\n"},
        // The handler's own command line fails to start as well: the report
        // follows, and the explanation is told once.
        {"an empty COMSPEC",
         std::string(kConfiguration),
         one_entry,
         {{"COMSPEC", ""}},
         "1\r",
         false,
         {},
         "tonequil: could not start the command interpreter: COMSPEC is set but empty (No such "
         "file or directory): Illegal function call (error 5)\n"
         "tonequil: unset COMSPEC (the program then uses /bin/sh) or set it to a shell, for "
         "example COMSPEC=/bin/sh\n"},
        {"COMSPEC naming no file",
         std::string(kConfiguration),
         one_entry,
         {{"COMSPEC", "/nonexistent/sh"}},
         "1\r",
         false,
         {},
         "tonequil: could not start the command interpreter \"/nonexistent/sh\" named by "
         "COMSPEC (No such file or directory): Illegal function call (error 5)\n"
         "tonequil: COMSPEC must name a shell that runs a command line given with -c, for "
         "example /bin/sh; or unset it\n"},
    };
    // Why a case could not run here; the others still run.
    std::string skipped;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory directory;
        // Declared after the directory and so destroyed before it: the rights are back by the time
        // the directory is removed, also when a failed assertion or the `continue` below leaves
        // the case early.
        const WritableAgain writable_again(directory);
        if (c.configuration) directory.write_file("TONEQUIL.CFG", *c.configuration);
        if (c.directory_file) directory.write_file("DIALDIR.DIR", *c.directory_file);
        LaunchOptions options;
        options.environment = c.environment;
        // The notes go to a file, apart from the terminal, so the screen and the notes can each be
        // compared exactly.
        options.error_output = ErrorOutput::File;
        // Root may write whatever the permission bits say, so this case proves something only when
        // the program runs as another user.
        if (c.read_only_directory) {
            // The harness's own file is there before the directory is closed
            // to writing; the program runs without root's rights.
            directory.write_file("stderr.txt", "");
            // The other user has to be able to write the file for standard error.
            std::filesystem::permissions(directory.file("stderr.txt"), std::filesystem::perms::all);
            // Reading is left open to others, so that the run gets past the configuration and
            // fails at creating DIALDIR.DIR.
            std::filesystem::permissions(
                directory.file("TONEQUIL.CFG"),
                std::filesystem::perms::owner_all | std::filesystem::perms::others_read);
            // Read and search without write: files already there can be opened, but no new one can
            // be made. This comes last because the harness's file had to be created first.
            std::filesystem::permissions(directory.path(), std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_exec |
                                                               std::filesystem::perms::others_read |
                                                               std::filesystem::perms::others_exec);
            options.unprivileged = true;
            // An empty answer means the other user can run the program here; any text is the
            // reason it cannot.
            if (const std::string why = testing_support::why_nobody_cannot_run(
                    options.program.string(), directory.path().string());
                !why.empty()) {
                skipped += std::string(c.what) +
                           ": needs a user other than root to run the program, and " + why + "\n";
                continue;
            }
        }
        PtySession session(directory, options);
        // Typing waits for the command prompt and its cursor, a state that a failed start-up never
        // reaches, so only cases with keys wait for it.
        if (!c.keys.empty()) {
            ASSERT_TRUE(session.pump_until([&] {
                return session.row_text(22).starts_with(" │ Tonequil Command:") &&
                       session.cursor_visible();
            })) << session.dump();
            session.send(c.keys);
        }
        // The row the report lands on is not fixed, so all rows are searched.
        if (c.screen.empty()) {
            // The fatal report waits for a key.
            ASSERT_TRUE(session.pump_until([&] {
                for (int row = 1; row <= session.rows(); ++row)
                    if (session.row_text(row) == kReport) return true;
                return false;
            })) << session.dump();
            // The report being visible does not yet mean that the program is reading; the key is
            // sent only when it waits for input.
            ASSERT_TRUE(session.wait_until_waiting_for_input()) << session.dump();
            session.send("x");
        }
        ASSERT_TRUE(session.wait_for_exit()) << session.dump();
        // Each of these failures ends with status 1, whether at start-up or after the report.
        EXPECT_EQ(session.exit_code(), 1);
        if (!c.screen.empty()) {
            // The last bytes may still have to be read from the terminal after the program has
            // exited, so the screen is pumped until it matches. Rows below 22 are cut off and not
            // compared.
            EXPECT_TRUE(session.pump_until([&] {
                std::vector<std::string> shown = session.screen_rows();
                shown.resize(22);
                return shown == c.screen;
            })) << screen_difference(session, c.screen);
            // The first letter of the fatal message, in column 4 both with and without the frame.
            EXPECT_EQ(session.cell(22, 4).foreground, 12);
        }
        EXPECT_TRUE(same_modes(session.modes_now(), session.modes_before()));

        // The program's own lines alone: nothing the command interpreter
        // said about the handler's command line.
        EXPECT_EQ(session.error_output(), with_directory(c.notes, directory.path().string()));
        if (c.read_only_directory) {
            EXPECT_FALSE(directory.has_file("DIALDIR.DIR"));
        }
    }
    // Skipping is left until after the loop, so that the other cases have run; a failure in one of
    // them still makes the test fail.
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// With standard output redirected, the final screen goes there as text and
// the notes alone go to standard error.
TEST(ErrorNotes, FollowTheFinalScreenWhenOutputIsRedirected) {
    // No TONEQUIL.CFG is written, so start-up fails without a key being typed.
    ScratchDirectory directory;
    LaunchOptions options;
    options.output = Output::File;
    options.error_output = ErrorOutput::File;
    PtySession session(directory, options);
    ASSERT_TRUE(session.wait_for_exit()) << session.dump();
    EXPECT_EQ(session.exit_code(), 1);
    const std::string screen = session.redirected_output();
    EXPECT_THAT(screen, testing::HasSubstr(" │ ERROR: Fatal Error, exiting program"));
    // One line end for each of the screen's 25 rows; the notes would add two more if they went to
    // the same place.
    EXPECT_EQ(std::count(screen.begin(), screen.end(), '\n'), 25);
    EXPECT_EQ(session.error_output(),
              (with_directory("tonequil: could not open TONEQUIL.CFG in {dir} "
                              "(No such file or directory): File not found "
                              "(error 53)\n",
                              directory.path().string()) +
               "tonequil: it holds your own phone number and the COM port; "
               "this writes one: printf '\"5551234\",\"COM1\"\\r\\n' > "
               "TONEQUIL.CFG\n"));
}

// The stop keys are no error: nothing is said.
TEST(ErrorNotes, NoneAfterBreak) {
    // With the configuration present the program reaches its prompt. The input then ends after
    // `abc` with no Enter, which acts as Ctrl+Break: the typed text stays, `*Break*` follows it,
    // and the status is 0 where a run-time error gives 1.
    ScratchDirectory directory;
    directory.write_file("TONEQUIL.CFG", kConfiguration);
    LaunchOptions options;
    options.input = Input::Pipe;
    options.piped_input = "abc";
    options.output = Output::File;
    options.error_output = ErrorOutput::File;
    PtySession session(directory, options);
    ASSERT_TRUE(session.wait_for_exit()) << session.dump();
    EXPECT_EQ(session.exit_code(), 0);
    EXPECT_THAT(session.redirected_output(), testing::HasSubstr("Tonequil Command: abc*Break*"));
    EXPECT_EQ(session.error_output(), "");
}

}  // namespace
}  // namespace e2e
