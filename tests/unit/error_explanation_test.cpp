// The words the user is told on standard error for a run-time error: what
// failed, the error's text and number, and the hint where one helps, for
// the facts the layers gathered on the error's way.
#include "app/error_explanation.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <string>
#include <vector>

namespace {

using values::ErrorNumber;
using values::FileAction;
using values::RunError;

RunError file_error(ErrorNumber number, const char* name, FileAction action, int system_error) {
    RunError error{number};
    error.cause.file = values::FileCause{};
    error.cause.file->name = name;
    error.cause.file->directory = "/home/ann/pager";
    error.cause.file->action = action;
    error.cause.system_error = system_error;
    return error;
}

TEST(ErrorExplanation, SaysWhatFailedAndWhatToDo) {
    struct Case {
        const char* what;
        RunError error;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"no cause known",
         RunError{ErrorNumber::DeviceFault},
         {"tonequil: Device fault (error 25)"}},
        {"a full disk while appending",
         file_error(ErrorNumber::DiskFull, "DIALDIR.DIR", FileAction::Write, ENOSPC),
         {"tonequil: could not write DIALDIR.DIR in /home/ann/pager (No space left on device): "
          "Disk full (error 61)"}},
        {"a read-only file system",
         file_error(ErrorNumber::PathFileAccessError, "DIALDIR.DIR", FileAction::OpenForWriting,
                    EROFS),
         {"tonequil: could not open DIALDIR.DIR in /home/ann/pager for writing (Read-only file "
          "system): Path/File access error (error 75)",
          "tonequil: the program keeps DIALDIR.DIR in the directory it is started in: start it "
          "in a directory you may write to, or make /home/ann/pager writable"}},
        {"deleting all entries refused",
         file_error(ErrorNumber::PathFileAccessError, "DIALDIR.DIR", FileAction::Delete, EACCES),
         {"tonequil: could not delete DIALDIR.DIR in /home/ann/pager (Permission denied): "
          "Path/File access error (error 75)",
          "tonequil: deleting all entries removes DIALDIR.DIR: it and /home/ann/pager must be "
          "writable"}},
        {"DIALDIR.DIR gone before it is deleted",
         file_error(ErrorNumber::FileNotFound, "DIALDIR.DIR", FileAction::Delete, ENOENT),
         {"tonequil: could not delete DIALDIR.DIR in /home/ann/pager (No such file or "
          "directory): File not found (error 53)"}},
        {"DIALDIR.DIR locked by another copy while adding",
         file_error(ErrorNumber::PermissionDenied, "DIALDIR.DIR", FileAction::OpenForWriting,
                    EWOULDBLOCK),
         {"tonequil: could not open DIALDIR.DIR in /home/ann/pager for writing (locked by "
          "another program): Permission denied (error 70)",
          "tonequil: another program, most likely a second tonequil adding an entry in "
          "/home/ann/pager, kept DIALDIR.DIR locked; start the program again once it is done"}},
        {"TONEQUIL.CFG a directory",
         file_error(ErrorNumber::PathFileAccessError, "TONEQUIL.CFG", FileAction::OpenForReading,
                    0),
         {"tonequil: could not open TONEQUIL.CFG in /home/ann/pager: Path/File access error "
          "(error 75)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(app::explanation_of(c.error), c.lines);
    }
}

TEST(ErrorExplanation, TellsEachErrorOnceInTheOrderMet) {
    RunError page{ErrorNumber::IllegalFunctionCall};
    page.cause.interpreter = values::InterpreterCause{"/bin/nosh", true};
    page.cause.system_error = ENOENT;
    const RunError missing =
        file_error(ErrorNumber::FileNotFound, "DIALDIR.DIR", FileAction::OpenForReading, ENOENT);
    std::ostringstream out;
    app::explain_errors(out, {missing, page, page});
    EXPECT_EQ(out.str(),
              "tonequil: could not open DIALDIR.DIR in /home/ann/pager (No such file or "
              "directory): File not found (error 53)\n"
              "tonequil: could not start the command interpreter \"/bin/nosh\" named by COMSPEC "
              "(No such file or directory): Illegal function call (error 5)\n"
              "tonequil: COMSPEC must name a shell that runs a command line given with -c, for "
              "example /bin/sh; or unset it\n");
}

}  // namespace
