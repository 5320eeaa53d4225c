// The file system on Windows: each Win32 failure sorted into its kind, and
// each situation the program meets on a real disk (missing files and
// folders, a folder under the name, a file held open elsewhere, a locked
// file, a read-only file) as the kind the user is then told about.
#include "win32_files/win32_file_system.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

#include "files/failure_table.hpp"
#include "support/working_directory.hpp"
#include "win32_files/failure_kinds.hpp"

namespace {

using files::Access;
using files::Creation;
using files::Handle;
using files::LockKind;
using testing_support::WorkingDirectory;
using values::FileFailure;
using win32_files::Win32FileSystem;

// Nothing here touches the disk: failure_of is handed bare codes. Several codes may share a kind,
// as a sharing and a lock violation both come out as InUse.
TEST(Win32FailureKinds, EachErrorSortsIntoItsKind) {
    struct Case {
        DWORD error;
        FileFailure kind;
    };
    const Case cases[] = {
        {ERROR_FILE_NOT_FOUND, FileFailure::Missing},
        {ERROR_PATH_NOT_FOUND, FileFailure::PathMissing},
        {ERROR_INVALID_DRIVE, FileFailure::PathMissing},
        {ERROR_ACCESS_DENIED, FileFailure::Refused},
        {ERROR_WRITE_PROTECT, FileFailure::ReadOnlyFileSystem},
        {ERROR_SHARING_VIOLATION, FileFailure::InUse},
        {ERROR_LOCK_VIOLATION, FileFailure::InUse},
        {ERROR_DISK_FULL, FileFailure::NoRoom},
        {ERROR_HANDLE_DISK_FULL, FileFailure::NoRoom},
        {ERROR_FILE_TOO_LARGE, FileFailure::TooLarge},
        {ERROR_TOO_MANY_OPEN_FILES, FileFailure::DescriptorLimit},
        {ERROR_FILE_EXISTS, FileFailure::Exists},
        {ERROR_ALREADY_EXISTS, FileFailure::Exists},
        {ERROR_CRC, FileFailure::Other},
    };
    for (const Case& c : cases) {
        const files::FileError sorted = win32_files::failure_of(c.error);
        EXPECT_EQ(sorted.failure, c.kind) << "Win32 error " << c.error;
        // The user reads the system's reason in words for every kind but
        // "other", whose code the C runtime has no words for.
        values::ErrorCause cause;
        // Only the code goes into the cause, not the kind, so failure_reason has to find its words
        // from system_error alone. The check below compares two booleans and so fails both ways:
        // on a named kind without words, and on Other with some.
        cause.system_error = sorted.system_error;
        EXPECT_EQ(files::failure_reason(cause).empty(), c.kind == FileFailure::Other)
            << "Win32 error " << c.error;
    }
}

// One situation on a real disk: what is set up, the operation, and the
// failure it should meet (None: it succeeds).
struct Situation {
    const char* name;
    // May be empty, which the loop tests before calling it. It gets the same Win32FileSystem as
    // the operation, so a handle opened or a lock taken here is still held when the operation
    // runs.
    std::function<void(Win32FileSystem&)> set_up;
    std::function<files::FileError(Win32FileSystem&)> operation;
    FileFailure expected;
};

// Reduces an open to its error. A handle that was gained is closed again, so an open that
// succeeds, expected or not, does not keep the file in use.
files::FileError open_error(Win32FileSystem& files, const std::string& path, Access access,
                            Creation creation) {
    const files::Outcome<Handle> opened = files.open(path, access, creation);
    if (!opened.error) files.close(opened.value);
    return opened.error;
}

// The file must already exist, and the caller closes the handle. A failed open is reported with
// EXPECT because ASSERT cannot be used in a function that returns a value; the test then runs on
// with whatever value the outcome holds.
Handle opened(Win32FileSystem& files, const std::string& path, Access access) {
    const files::Outcome<Handle> file = files.open(path, access, Creation::OpenExisting);
    EXPECT_FALSE(file.error) << path;
    return file.value;
}

TEST(Win32FileSystem, EachSituationMeetsItsKindOfFailure) {
    const Situation situations[] = {
        {"a missing file",
         {},
         [](Win32FileSystem& f) {
             return open_error(f, "DIALDIR.DIR", Access::ReadWrite, Creation::OpenExisting);
         },
         FileFailure::Missing},
        {"a missing folder on the way",
         {},
         [](Win32FileSystem& f) {
             // The file is missing as well, but the folder before it decides the kind:
             // PathMissing, not Missing.
             return open_error(f, "nowhere\\DIALDIR.DIR", Access::Read, Creation::OpenExisting);
         },
         FileFailure::PathMissing},
        {"creating in a missing folder",
         {},
         [](Win32FileSystem& f) {
             // CreateNew makes the file only, never the folders leading to it.
             return open_error(f, "nowhere\\DIALDIR.DIR", Access::ReadWrite, Creation::CreateNew);
         },
         FileFailure::PathMissing},
        {"creating over a file",
         [](Win32FileSystem&) { WorkingDirectory::write_file("DIALDIR.DIR", ""); },
         [](Win32FileSystem& f) {
             return open_error(f, "DIALDIR.DIR", Access::ReadWrite, Creation::CreateNew);
         },
         FileFailure::Exists},
        {"a folder under the name",
         [](Win32FileSystem&) { CreateDirectoryW(L"DIALDIR.DIR", nullptr); },
         [](Win32FileSystem& f) {
             // Windows answers a plain open of a folder with ERROR_ACCESS_DENIED, which the code
             // table above sorts as Refused. NotRegularFile therefore takes more than sorting the
             // error code.
             return open_error(f, "DIALDIR.DIR", Access::ReadWrite, Creation::OpenExisting);
         },
         FileFailure::NotRegularFile},
        {"file names are case-blind",
         [](Win32FileSystem&) { WorkingDirectory::write_file("dialdir.dir", "x"); },
         [](Win32FileSystem& f) {
             return open_error(f, "DIALDIR.DIR", Access::ReadWrite, Creation::OpenExisting);
         },
         FileFailure::None},
        {"deleting a file open for writing elsewhere",
         [](Win32FileSystem& f) {
             WorkingDirectory::write_file("DIALDIR.DIR", "x");
             // The handle is not closed, so the file is still open with write access when remove
             // runs.
             opened(f, "DIALDIR.DIR", Access::ReadWrite);
         },
         [](Win32FileSystem& f) { return f.remove("DIALDIR.DIR"); }, FileFailure::InUse},
        {"deleting under the delete's own locked handle",
         [](Win32FileSystem& f) {
             WorkingDirectory::write_file("DIALDIR.DIR", "x");
             // Access makes the difference from the case before: a handle opened with Read lets
             // remove through even while it holds the Exclusive lock, where a ReadWrite one gives
             // InUse.
             const Handle own = opened(f, "DIALDIR.DIR", Access::Read);
             EXPECT_TRUE(f.lock(own, LockKind::Exclusive).value);
         },
         [](Win32FileSystem& f) { return f.remove("DIALDIR.DIR"); }, FileFailure::None},
        {"a read-only file may not be deleted",
         [](Win32FileSystem&) {
             WorkingDirectory::write_file("DIALDIR.DIR", "x");
             SetFileAttributesW(L"DIALDIR.DIR", FILE_ATTRIBUTE_READONLY);
         },
         [](Win32FileSystem& f) { return f.check_may_delete("DIALDIR.DIR"); },
         FileFailure::Refused},
    };
    for (const Situation& s : situations) {
        SCOPED_TRACE(s.name);
        // Each situation gets a fresh directory, so the files of one cannot decide the next. It is
        // declared before the file system and so outlives it.
        const WorkingDirectory directory;
        Win32FileSystem files;
        if (s.set_up) s.set_up(files);
        EXPECT_EQ(s.operation(files).failure, s.expected);
        // Windows will not delete a read-only file, so the attribute is cleared while the relative
        // name still leads to this situation's file. The result is ignored, since some situations
        // leave no such file.
        SetFileAttributesW(L"DIALDIR.DIR", FILE_ATTRIBUTE_NORMAL);
    }
}

TEST(Win32FileSystem, LocksKeepCopiesApartAndEndWithTheirHandle) {
    const WorkingDirectory directory;
    WorkingDirectory::write_file("DIALDIR.DIR", "");
    Win32FileSystem files(std::chrono::milliseconds(50));
    // Locks go by handle, not by process, so handles opened side by side in one test can stand for
    // separate running copies.
    const Handle first = opened(files, "DIALDIR.DIR", Access::ReadWrite);
    const Handle second = opened(files, "DIALDIR.DIR", Access::ReadWrite);
    // Readers share; a writer waits for them and then gives up.
    EXPECT_TRUE(files.lock(first, LockKind::Shared).value);
    EXPECT_TRUE(files.lock(second, LockKind::Shared).value);
    const Handle writer = opened(files, "DIALDIR.DIR", Access::ReadWrite);
    const files::Outcome<bool> refused = files.lock(writer, LockKind::Exclusive);
    // A lock that others hold is an answer, not a failure: the error stays empty and the value is
    // false.
    EXPECT_FALSE(refused.error);
    EXPECT_FALSE(refused.value);
    // Once the readers' handles are closed, the lock is there at once.
    files.close(first);
    // Both readers have to go, as a single Shared lock left over would still keep the writer out.
    files.close(second);
    EXPECT_TRUE(files.lock(writer, LockKind::Exclusive).value);
    files.close(writer);
}

TEST(Win32FileSystem, AnAppendReachesTheDiskAndTheFactsNameTheFile) {
    const WorkingDirectory directory;
    WorkingDirectory::write_file("DIALDIR.DIR", "\"Ann\" \"1\" \"Four\"\r\n");
    WorkingDirectory::write_file("OTHER.DIR", "");
    Win32FileSystem files;
    const Handle file = opened(files, "DIALDIR.DIR", Access::ReadWrite);
    ASSERT_TRUE(files.lock(file, LockKind::Exclusive).value);
    const std::string record = "\"Bo\" \"2\" \"Ten\"\r\n";
    // The append position is read under the Exclusive lock, so no other copy that takes the lock
    // can move the end before the write. Here it is 18, the length of Ann's line with its CR LF;
    // Bo's 16 bytes bring the size to 34.
    const files::Outcome<files::FileOffset> end = files.size(file);
    ASSERT_FALSE(end.error);
    EXPECT_EQ(files.write_at(file, record.data(), record.size(), end.value).value, record.size());
    EXPECT_FALSE(files.flush(file));
    EXPECT_EQ(files.size(file).value, end.value + static_cast<files::FileOffset>(record.size()));

    const files::Outcome<files::FileFacts> facts = files.facts(file);
    ASSERT_FALSE(facts.error);
    EXPECT_EQ(facts.value.kind, files::FileKind::Regular);
    using Follow = files::FileSystem::FollowLinks;
    // The file is matched by what it is, not by how its name is spelled: the lower-case name leads
    // to the same file as the open handle.
    EXPECT_TRUE(files.facts_of("dialdir.dir", Follow::No).value.same_file(facts.value));
    EXPECT_FALSE(files.facts_of("OTHER.DIR", Follow::Yes).value.same_file(facts.value));
    EXPECT_EQ(files.facts_of(".", Follow::Yes).value.kind, files::FileKind::Directory);
    // Closing also ends the Exclusive lock, before read_file goes to the file by name.
    files.close(file);
    EXPECT_EQ(WorkingDirectory::read_file("DIALDIR.DIR"), "\"Ann\" \"1\" \"Four\"\r\n" + record);

    // Shortened again, as a refused append leaves it.
    const Handle again = opened(files, "DIALDIR.DIR", Access::ReadWrite);
    // Cutting back to the 18 bytes measured before the append removes exactly Bo's record and
    // leaves Ann's line whole.
    EXPECT_FALSE(files.truncate(again, end.value));
    files.close(again);
    EXPECT_EQ(WorkingDirectory::read_file("DIALDIR.DIR"), "\"Ann\" \"1\" \"Four\"\r\n");
}

}  // namespace
