// The words the user is told on standard error for a run-time error: what
// failed, the error's text and number, and the hint where one helps, for
// the facts the layers gathered on the error's way.
#include "app/error_explanation.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "directory/configuration.hpp"
#include "directory/directory.hpp"
#include "files/failure_table.hpp"
#include "files/file_cause.hpp"
#include "posix_files/failure_kinds.hpp"

namespace {

using values::ErrorNumber;
using values::FileAction;
using values::FileFailure;
using values::RunError;

// The helpers below write this over whatever directory the error carries, so the expected texts
// stay the same wherever the tests are run.
constexpr const char* kDirectory = "/home/ann/pager";
// Handed to both functions under test; none of the texts expected in these tests shows this path.
constexpr app::HintsOnThisSystem kHints{"/dev/lp0"};

// The error as the files layer raises it for `system_error` and notes it
// on its way out, found in kDirectory.
RunError os_error(const char* name, FileAction action, int system_error) {
    // A value to be overwritten: if raise_failure came back without throwing, error 25 would stay,
    // and no row of the grid expects that number.
    RunError error{ErrorNumber::DeviceFault};
    try {
        // The last argument is true only for Create, because the same errno can mean something
        // else there: ENOENT on Create must come out as PathMissing, on the other actions as
        // Missing.
        files::raise_failure(
            action, posix_files::failure_of(system_error, name, action == FileAction::Create));
    } catch (RunError& raised) {
        // Copied out because the caught object does not outlive the handler, and the file still
        // has to be noted on it. An exception of another type is not caught here and fails the
        // test.
        error = raised;
    }
    // Comes before the directory is set, since the next line reaches into cause.file and needs it
    // to be filled.
    files::note_file(error, name, action);
    error.cause.file->directory = kDirectory;
    return error;
}

// Builds the error from the kind itself, for failures that no errno value stands behind, such as a
// lock that was not granted. file_failure returns the error instead of throwing it, so there is
// nothing to catch.
RunError failure(const char* name, FileAction action, FileFailure kind) {
    RunError error = files::file_failure(action, kind);
    files::note_file(error, name, action);
    error.cause.file->directory = kDirectory;
    return error;
}

// Adds what was found standing at the file's name, which the hint then repeats ("not a
// directory"). It works on its own copy, and cause.file must already be filled, as os_error and
// failure both leave it.
RunError described(RunError error, const char* what_it_is) {
    error.cause.file->what_it_is = what_it_is;
    return error;
}

// The order here only sets the order of the checks, because the column of a row is picked by the
// action's enum value. An action left out of this list goes unchecked by the grid.
constexpr FileAction kActions[] = {FileAction::OpenForReading, FileAction::OpenForWriting,
                                   FileAction::Create,         FileAction::Read,
                                   FileAction::Write,          FileAction::Delete};

// What each errno value is told as, written out apart from the program's
// own table: the kind, and the error number for each file action in the
// order open for reading, open for writing, create, read, write, delete.
struct SortedFailure {
    int system_error;  // 0: a failure the files layer finds itself
    // The kind expected back, and for the row with errno 0 also the kind put in. ENOENT on Create
    // is the one exception, handled in the test.
    FileFailure kind;
    // Indexed by the enum value of FileAction, so the columns must keep the order of the enum,
    // counted from 0, and an action added there needs a column here.
    std::array<int, 6> numbers;
};

// Rows of the same kind repeat the same six numbers, as ENOSPC and EDQUOT do: the number hangs on
// kind and action, not on the errno. A changed number must therefore be changed in each row of its
// kind.
constexpr SortedFailure kFailureGrid[] = {
    {ENOENT, FileFailure::Missing, {53, 53, 76, 75, 75, 53}},
    {ENOTDIR, FileFailure::PathMissing, {76, 76, 76, 75, 75, 76}},
    {EACCES, FileFailure::Refused, {75, 75, 75, 75, 75, 75}},
    {EPERM, FileFailure::Refused, {75, 75, 75, 75, 75, 75}},
    {EROFS, FileFailure::ReadOnlyFileSystem, {75, 75, 75, 75, 75, 75}},
    {EISDIR, FileFailure::NotRegularFile, {75, 75, 75, 75, 75, 75}},
    {ENXIO, FileFailure::NotRegularFile, {75, 75, 75, 75, 75, 75}},
    {ENODEV, FileFailure::NotRegularFile, {75, 75, 75, 75, 75, 75}},
    {EBUSY, FileFailure::InUse, {70, 70, 70, 70, 70, 70}},
    {ETXTBSY, FileFailure::InUse, {70, 70, 70, 70, 70, 70}},
    {EAGAIN, FileFailure::InUse, {70, 70, 70, 70, 70, 70}},
    {0, FileFailure::LockNotGranted, {70, 70, 70, 70, 70, 70}},
    {ENOSPC, FileFailure::NoRoom, {53, 67, 67, 75, 61, 75}},
    {EDQUOT, FileFailure::NoRoom, {53, 67, 67, 75, 61, 75}},
    {EFBIG, FileFailure::TooLarge, {53, 75, 75, 75, 61, 75}},
    {EOVERFLOW, FileFailure::TooLarge, {53, 75, 75, 75, 61, 75}},
    {EMFILE, FileFailure::DescriptorLimit, {53, 75, 75, 75, 75, 75}},
    {ENFILE, FileFailure::DescriptorLimit, {53, 75, 75, 75, 75, 75}},
    {EEXIST, FileFailure::Exists, {75, 75, 75, 75, 75, 75}},
    {EIO, FileFailure::Other, {53, 75, 75, 75, 75, 75}},
    {ELOOP, FileFailure::Other, {53, 75, 75, 75, 75, 75}},
};

// Every row of the grid, for every file action and both files: its error
// number and reason, and a hint for every kind but "other" (and "exists",
// which the program meets only where it creates a file, and takes in its
// stride).
TEST(ErrorExplanation, EveryFailureIsToldWithItsNumberAndHint) {
    for (const SortedFailure& sorted : kFailureGrid) {
        // A row has no column for the file, so both names must give the same kind and number.
        for (const char* name : {files::kDirectoryFileName, files::kConfigurationFileName}) {
            for (const FileAction action : kActions) {
                // For example, Write is the fifth action, index 4, so the ENOSPC row gives 61,
                // while OpenForReading, index 0, gives 53.
                const int number = sorted.numbers[static_cast<std::size_t>(action)];
                // Rows with an errno go through failure_of, so its translation is tested along
                // with the words; the row with 0 has nothing to translate.
                const RunError error = sorted.system_error == 0
                                           ? failure(name, action, sorted.kind)
                                           : os_error(name, action, sorted.system_error);
                SCOPED_TRACE(std::string(name) + ", action " +
                             std::to_string(static_cast<int>(action)) + ", errno " +
                             std::to_string(sorted.system_error));
                // A file being created is never missing itself: ENOENT
                // there is a missing directory.
                const FileFailure kind =
                    sorted.system_error == ENOENT && action == FileAction::Create
                        ? FileFailure::PathMissing
                        : sorted.kind;
                // The number needs no such exception: the ENOENT row already holds 76 in its
                // Create column, the same as the ENOTDIR row.
                EXPECT_EQ(error.cause.file_failure, kind);
                EXPECT_EQ(static_cast<int>(error.number), number);
                const std::vector<std::string> lines = app::explanation_of(error, kHints);
                // ASSERT rather than EXPECT, because the checks below read lines[0]. It leaves the
                // whole test, so the remaining combinations are not run.
                ASSERT_FALSE(lines.empty());
                const std::string ending = "(error " + std::to_string(number) + ")";
                // Compares only the tail of the line: for error 61 the ending is "(error 61)", so
                // the last 10 characters must match and nothing may follow the number.
                EXPECT_EQ(lines[0].substr(lines[0].size() - ending.size()), ending);
                // The reason is computed from the same cause, so this proves that it stands in its
                // place between the parentheses, not that its wording is right. The wording is
                // pinned by the next test.
                EXPECT_NE(lines[0].find(" (" + files::failure_reason(error.cause) + "): "),
                          std::string::npos)
                    << lines[0];
                if (kind == FileFailure::Other || kind == FileFailure::Exists) {
                    // With no hint expected, a second line is a failure, and lines.back() shows
                    // which text was added.
                    EXPECT_EQ(lines.size(), 1U) << lines.back();
                } else {
                    ASSERT_EQ(lines.size(), 2U);
                    // Searching backwards from position 0 can match only at the very start, so a
                    // result of 0 means the hint begins with the prefix.
                    EXPECT_EQ(lines[1].rfind("tonequil: ", 0), 0U) << lines[1];
                }
            }
        }
    }
}

// Where the grid checks the shape of the lines, this test fixes their full wording for chosen
// errors, so a change to a message has to be made here as well.
TEST(ErrorExplanation, SaysWhatFailedAndWhatToDo) {
    struct Case {
        const char* what;
        RunError error;
        std::vector<std::string> lines;
    };
    // The first case has no file in its cause and gets a single line without reason or hint; the
    // others get two. The reasons are spelled out except for ETXTBSY, whose text is asked of
    // strerror when the test runs.
    const Case cases[] = {
        {"no cause known",
         RunError{ErrorNumber::DeviceFault},
         {"tonequil: Device fault (error 25)"}},
        {"a full disk while appending",
         os_error("DIALDIR.DIR", FileAction::Write, ENOSPC),
         {"tonequil: could not write DIALDIR.DIR in /home/ann/pager (No space left on device): "
          "Disk full (error 61)",
          "tonequil: the file system that holds /home/ann/pager is full, or your quota on it is "
          "used up: make room (df -h /home/ann/pager) and start the program again"}},
        {"a read-only file system",
         os_error("DIALDIR.DIR", FileAction::OpenForWriting, EROFS),
         {"tonequil: could not open DIALDIR.DIR in /home/ann/pager for writing (Read-only file "
          "system): Path/File access error (error 75)",
          "tonequil: the program keeps DIALDIR.DIR in the directory it is started in: start it "
          "in a directory you may write to, or make /home/ann/pager writable"}},
        {"deleting all entries refused",
         os_error("DIALDIR.DIR", FileAction::Delete, EACCES),
         {"tonequil: could not delete DIALDIR.DIR in /home/ann/pager (Permission denied): "
          "Path/File access error (error 75)",
          "tonequil: deleting all entries removes DIALDIR.DIR: it and /home/ann/pager must be "
          "writable"}},
        {"DIALDIR.DIR gone before it is deleted",
         os_error("DIALDIR.DIR", FileAction::Delete, ENOENT),
         {"tonequil: could not delete DIALDIR.DIR in /home/ann/pager (No such file or "
          "directory): File not found (error 53)",
          "tonequil: DIALDIR.DIR went away while the program was running (another copy "
          "deleting all entries does that); start the program again, which creates it"}},
        {"DIALDIR.DIR locked by another copy while adding",
         failure("DIALDIR.DIR", FileAction::OpenForWriting, FileFailure::LockNotGranted),
         {"tonequil: could not open DIALDIR.DIR in /home/ann/pager for writing (locked by "
          "another program): Permission denied (error 70)",
          "tonequil: another program, most likely a second tonequil adding an entry in "
          "/home/ann/pager, kept DIALDIR.DIR locked; start the program again once it is done"}},
        {"DIALDIR.DIR busy elsewhere",
         os_error("DIALDIR.DIR", FileAction::OpenForWriting, ETXTBSY),
         {"tonequil: could not open DIALDIR.DIR in /home/ann/pager for writing (" +
              std::string(std::strerror(ETXTBSY)) + "): Permission denied (error 70)",
          "tonequil: another program is using DIALDIR.DIR and the system keeps it busy; start "
          "the program again once that program is done"}},
        // As the open tells it, having looked at what stands there.
        {"TONEQUIL.CFG a directory",
         described(failure("TONEQUIL.CFG", FileAction::OpenForReading, FileFailure::NotRegularFile),
                   "a directory"),
         {"tonequil: could not open TONEQUIL.CFG in /home/ann/pager (Is a directory): "
          "Path/File access error (error 75)",
          "tonequil: TONEQUIL.CFG must be a regular file (a symbolic link to one is fine), not "
          "a directory: put the file itself in its place"}},
        {"too many open files",
         os_error("DIALDIR.DIR", FileAction::OpenForWriting, EMFILE),
         {"tonequil: could not open DIALDIR.DIR in /home/ann/pager for writing (Too many open "
          "files): Path/File access error (error 75)",
          "tonequil: the program may not open one more file: the limit of open files (ulimit "
          "-n) is reached, or the system's own; raise it (ulimit -n 1024, say) and start the "
          "program again"}},
        {"TONEQUIL.CFG missing",
         os_error("TONEQUIL.CFG", FileAction::OpenForReading, ENOENT),
         {"tonequil: could not open TONEQUIL.CFG in /home/ann/pager (No such file or "
          "directory): File not found (error 53)",
          "tonequil: it holds your own phone number and the COM port; this writes one: printf "
          "'\"5551234\",\"COM1\"\\r\\n' > TONEQUIL.CFG"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Whole vectors are compared, so a missing, extra or swapped line fails as much as a wrong
        // word.
        EXPECT_EQ(app::explanation_of(c.error, kHints), c.lines);
    }
}

TEST(ErrorExplanation, TellsEachErrorOnceInTheOrderMet) {
    RunError page{ErrorNumber::IllegalFunctionCall};
    // This error carries an interpreter and no file. "/bin/nosh" is told in the first line as what
    // could not be started, and "/bin/sh" and "-c" turn up in the hint.
    page.cause.interpreter = values::InterpreterCause{"/bin/nosh", true, "/bin/sh", "-c"};
    // Gives the reason in parentheses, in the same words as the file error below gets for ENOENT.
    page.cause.system_error = ENOENT;
    const RunError missing = os_error("DIALDIR.DIR", FileAction::OpenForReading, ENOENT);
    std::ostringstream out;
    // Three errors go in and four lines are expected, not six: the second page is equal to the
    // first in every field and is dropped, and the rest keep the order they were given in.
    app::explain_errors(out, {missing, page, page}, kHints);
    // Every line ends in a newline here, the last one too, while the strings from explanation_of
    // carry none.
    EXPECT_EQ(out.str(),
              "tonequil: could not open DIALDIR.DIR in /home/ann/pager (No such file or "
              "directory): File not found (error 53)\n"
              "tonequil: DIALDIR.DIR went away while the program was running (another copy "
              "deleting all entries does that); start the program again, which creates it\n"
              "tonequil: could not start the command interpreter \"/bin/nosh\" named by COMSPEC "
              "(No such file or directory): Illegal function call (error 5)\n"
              "tonequil: COMSPEC must name a shell that runs a command line given with -c, for "
              "example /bin/sh; or unset it\n");
}

}  // namespace
