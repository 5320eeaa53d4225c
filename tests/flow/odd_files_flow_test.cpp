// TONEQUIL.CFG and DIALDIR.DIR must be regular files. Anything else under
// either name (a device that never ends or keeps nothing, a FIFO with no
// writer, a directory, a socket) ends the program in the fatal-error
// handler at once, names the file and what it is, and writes nothing.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "support/program_run.hpp"
#include "support/unprivileged_child.hpp"

namespace {

using testing_support::ProgramRun;
using testing_support::WorkingDirectory;

// Binding a Unix socket creates its file under the given name, relative to the working directory,
// so the run's directory must be current when this is called.
bool make_socket(const char* name) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // The braces zero the whole address. Since strncpy below copies at most one byte less than
    // sun_path holds, the last byte stays zero and the name is terminated. The names used here, 11
    // and 12 characters long, fit whole.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, name, sizeof address.sun_path - 1);
    // The socket stays bound for the child's life.
    return fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

// One kind of file that is not regular. The make function creates it under the name given and
// returns whether that worked; the is text stands after "Is " in the expected note, as in "(Is a
// FIFO)".
struct Odd {
    const char* what;
    std::function<bool(const char* name)> make;
    const char* is;
};

TEST(OddFiles, AnythingButARegularFileIsRefusedAtOnce) {
    // The links are expected to be described by what they lead to: a link to /dev/zero is told as
    // "a character device", not as a link.
    const Odd odds[] = {
        {"a link to /dev/zero", [](const char* n) { return ::symlink("/dev/zero", n) == 0; },
         "a character device"},
        {"a link to /dev/null", [](const char* n) { return ::symlink("/dev/null", n) == 0; },
         "a character device"},
        {"a FIFO with no writer", [](const char* n) { return ::mkfifo(n, 0600) == 0; }, "a FIFO"},
        {"a directory", [](const char* n) { return ::mkdir(n, 0700) == 0; }, "a directory"},
        {"a link to a directory",
         [](const char* n) {
             // The target is made before the link and has a fixed name, so that the end of the
             // test can look into it and find it still empty.
             return ::mkdir("elsewhere", 0700) == 0 && ::symlink("elsewhere", n) == 0;
         },
         "a directory"},
        {"a socket", make_socket, "a socket"},
    };
    for (const char* name : {"DIALDIR.DIR", "TONEQUIL.CFG"}) {
        for (const Odd& odd : odds) {
            SCOPED_TRACE(std::string(name) + " as " + odd.what);
            // The run has a process of its own because a FIFO or an endless device could block it
            // for good. SIGALRM then ends only that child, and the loop goes on to the next case.
            // Checks inside go through ChildChecks, whose failures the parent prints.
            const auto outcome =
                testing_support::run_in_child([&](testing_support::ChildChecks& checks) {
                    // A program that hangs is ended here, and the check fails.
                    ::alarm(10);
                    ProgramRun run;
                    // When TONEQUIL.CFG is itself the odd file it must not be written first:
                    // symlink, mkfifo, mkdir and bind all fail on a name that is already taken.
                    if (std::string(name) != "TONEQUIL.CFG")
                        WorkingDirectory::write_file("TONEQUIL.CFG",
                                                     std::string(testing_support::kConfiguration));
                    checks.expect(odd.make(name), "the odd file made");
                    // The keys are a whole Add of Ann with number 555, then a quit. They give a
                    // program that wrongly carried on something to write, which the search for
                    // "Ann" below would find.
                    run.terminal.add_keys("a\rAnn\r555\r\rq\r");
                    // The alarm only stops a hang after ten seconds. This clock sets the stricter
                    // limit of one second, and being steady it is not upset by a change of the
                    // system time.
                    const auto started = std::chrono::steady_clock::now();
                    run.run();
                    checks.expect(
                        std::chrono::steady_clock::now() - started < std::chrono::seconds(1),
                        "ended within a second");
                    checks.expect(run.row(22).find("ERROR: Fatal Error, exiting program") !=
                                      std::string::npos,
                                  "the fatal-error message on row 22");
                    const std::string notes = run.notes.str();
                    // Comparing find with 0 demands that the notes begin with this text, so no
                    // other message may come before it.
                    checks.expect(notes.find("tonequil: could not open " + std::string(name) +
                                             " in " + run.directory.path().string()) == 0,
                                  "the note names the file: " + notes);
                    checks.expect(
                        notes.find(std::string(" (Is ") + odd.is +
                                   "): Path/File access error (error 75)\n") != std::string::npos,
                        "the note says what it is: " + notes);
                    checks.expect(notes.find(std::string(name) + " must be a regular file") !=
                                      std::string::npos,
                                  "the hint: " + notes);
                    // Nothing was written: the entry typed never reached a file.
                    for (const auto& file : std::filesystem::directory_iterator(".")) {
                        // Opening the odd file here could block on the FIFO or read /dev/zero
                        // without end. The entry under test is skipped by name, and whatever else
                        // is not a regular file, such as the directory "elsewhere", by its type.
                        if (!file.is_regular_file() || file.path().filename() == name) continue;
                        checks.expect(
                            WorkingDirectory::read_file(file.path().filename()).find("Ann") ==
                                std::string::npos,
                            "nothing written to " + file.path().filename().string());
                    }
                    if (std::string(odd.what) == "a directory")
                        checks.expect(std::filesystem::is_empty(name), "the directory left empty");
                    // The name is only a link in this case, so the directory it leads to is looked
                    // at under its own name.
                    if (std::string(odd.what) == "a link to a directory")
                        checks.expect(std::filesystem::is_empty("elsewhere"),
                                      "the directory left empty");
                });
            // This fails as well when the child was ended by the alarm and so could not finish its
            // checks.
            EXPECT_TRUE(outcome.passed()) << outcome.failures;
        }
    }
}

// DIALDIR.DIR as a symbolic link. One to a regular file is that file, and
// an Add appends to it. One that points at nothing is refused before
// anything is created: in a directory others may write to, such a link
// could have been planted to make the program create a file of the
// planter's choosing, where it points.
TEST(OddFiles, TheDirectoryFileAsASymbolicLink) {
    // The target is a path relative to the working directory. As the link lies in that same
    // directory, the one string serves for making the link, for writing the target and for looking
    // at it afterwards.
    struct Case {
        const char* what;
        const char* target;
        bool target_exists;
    };
    const Case cases[] = {
        {"a link to a regular file", "kept/entries.dir", true},
        {"a link to a missing file", "kept/planted", false},
        {"a link into a missing directory", "missing/planted", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto outcome =
            testing_support::run_in_child([&](testing_support::ChildChecks& checks) {
                ::alarm(10);
                ProgramRun run;
                WorkingDirectory::write_file("TONEQUIL.CFG",
                                             std::string(testing_support::kConfiguration));
                // The directory "kept" is made in all three cases, so "kept/planted" could be
                // created through the link, while "missing/planted" could not, for want of its
                // directory. Both must be refused with the same note.
                checks.expect(::mkdir("kept", 0700) == 0, "the link's directory made");
                if (c.target_exists)
                    WorkingDirectory::write_file(
                        c.target, testing_support::record("Ann Baker", "5550134", "Default"));
                checks.expect(::symlink(c.target, "DIALDIR.DIR") == 0, "the link made");
                // Bob and 555 are the name and the number. The empty answer after them leaves the
                // delay at "Default", as the record expected below shows.
                run.terminal.add_keys("a\rBob\r555\r\rq\r");
                run.run();
                const std::string notes = run.notes.str();
                // An append that wrote a new file and renamed it over DIALDIR.DIR would replace
                // the link with a regular file; this check would catch that.
                checks.expect(std::filesystem::is_symlink("DIALDIR.DIR"), "the link left in place");
                if (c.target_exists) {
                    checks.expect(notes.empty(), "no note: " + notes);
                    checks.expect(run.row(7).find("Ann Baker") != std::string::npos,
                                  "the entry listed: " + run.row(7));
                    // The whole contents are compared, so the old record must be unchanged and the
                    // new one must follow it directly.
                    checks.expect(WorkingDirectory::read_file(c.target) ==
                                      testing_support::record("Ann Baker", "5550134", "Default") +
                                          testing_support::record("Bob", "555", "Default"),
                                  "the entry appended to the file linked to");
                    // This leaves the child's lambda only. The checks below are for links whose
                    // target is missing and would fail for a link that works.
                    return;
                }
                // symlink_status does not follow links, so anything at all under the target's name
                // counts as created, even another dangling link.
                checks.expect(!std::filesystem::exists(std::filesystem::symlink_status(c.target)),
                              "nothing created where the link points");
                checks.expect(
                    run.row(22).find("ERROR: Fatal Error, exiting program") != std::string::npos,
                    "the fatal-error message on row 22");
                // The note says "could not create" here, where the test above expects "could not
                // open": the name leads to no file yet, so the refusal comes at the step that
                // would make one.
                checks.expect(
                    notes.find("tonequil: could not create DIALDIR.DIR in " +
                               run.directory.path().string() +
                               " (Is a symbolic link to a missing file): Path/File access "
                               "error (error 75)\n") == 0,
                    "the note names the link: " + notes);
                checks.expect(notes.find("DIALDIR.DIR must be a regular file") != std::string::npos,
                              "the hint: " + notes);
                checks.expect(notes.find("Bob") == std::string::npos, "nothing typed was taken");
            });
        EXPECT_TRUE(outcome.passed()) << outcome.failures;
    }
}

}  // namespace
