// A file that is not there, and the directory it was looked for in: the
// failure names the directory when that is what is missing, and the entry
// of a new file is made durable in the directory it was created in.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "posix_files/failure_kinds.hpp"
#include "posix_files/posix_file_system.hpp"
#include "support/working_directory.hpp"

namespace {

using values::FileFailure;

TEST(MissingDirectory, EnoentNamesTheMissingDirectoryOnlyWhereOneIsMissing) {
    const testing_support::WorkingDirectory here;
    testing_support::WorkingDirectory::write_file("PLAIN", "");
    const std::string absolute = here.path().string();
    struct Case {
        std::string path;
        bool creating;
        FileFailure expected;
    };
    const Case cases[] = {
        {"DIALDIR.DIR", false, FileFailure::Missing},
        // A file being created cannot be missing itself.
        {"DIALDIR.DIR", true, FileFailure::PathMissing},
        {"/DIALDIR.DIR", false, FileFailure::Missing},
        {absolute + "/DIALDIR.DIR", false, FileFailure::Missing},
        {"./DIALDIR.DIR", false, FileFailure::Missing},
        {"GONE/DIALDIR.DIR", false, FileFailure::PathMissing},
        {absolute + "/GONE/DIALDIR.DIR", false, FileFailure::PathMissing},
        // A file where a directory should be is no directory either.
        {"PLAIN/DIALDIR.DIR", false, FileFailure::PathMissing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(posix_files::failure_of(ENOENT, c.path, c.creating).failure, c.expected);
    }
}

TEST(MissingDirectory, NewFileEntriesAreMadeDurableInTheirOwnDirectory) {
    const testing_support::WorkingDirectory here;
    posix_files::PosixFileSystem files;
    for (const std::string& path : {std::string("DIALDIR.DIR"), std::string("/DIALDIR.DIR"),
                                    here.path().string() + "/DIALDIR.DIR"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(files.flush_directory_entry(path));
    }
    const files::FileError gone = files.flush_directory_entry("GONE/DIALDIR.DIR");
    EXPECT_EQ(gone.failure, FileFailure::Missing);
}

}  // namespace
