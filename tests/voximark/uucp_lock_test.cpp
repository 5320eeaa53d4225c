// The lock file's name and bytes, and that a lock is only ever removed by its own holder.

#include "voximark/posix/uucp_lock.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "voximark/child_process.hpp"
#include "voximark/page_script.hpp"

namespace voximark {
namespace {

using voximark_test::read_file;

// Counts entries of every kind, directories included, but does not descend into them. The iterator
// leaves out "." and "..", so an empty directory gives 0; a directory that does not exist throws.
std::size_t files_in(const std::string& directory) {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(directory), {}));
}

TEST(VoximarkUucpLock, NamedAfterTheDeviceUnderDev) {
    // The /dev/ prefix is dropped and each remaining slash becomes an underscore, so the name
    // stays a single file in the lock directory. A path outside /dev loses only its leading slash.
    const std::pair<std::string, std::string> cases[] = {
        {"/dev/ttyS0", "LCK..ttyS0"},
        {"/dev/ttyUSB0", "LCK..ttyUSB0"},
        {"/dev/pts/3", "LCK..pts_3"},
        {"/dev/serial/by-id/usb-modem", "LCK..serial_by-id_usb-modem"},
        {"/home/me/modem", "LCK..home_me_modem"},
    };
    for (const auto& [device, name] : cases) {
        EXPECT_EQ(lock_file_name(device), name) << device;
    }
}

TEST(VoximarkUucpLock, HoldsThePidInTenCharactersAndANewline) {
    // The PID is right-aligned: 1234 gets six spaces in front, while 2147483647, the largest
    // 32-bit value, fills all ten places. Both files are eleven bytes long.
    EXPECT_EQ(lock_file_content(1234), "      1234\n");
    EXPECT_EQ(lock_file_content(2147483647), "2147483647\n");
}

TEST(VoximarkUucpLock, ReadsThePidOrFindsNone) {
    // Leading spaces and one final newline are optional, but anything else around the digits
    // spoils the content, even a second newline. Zero and negative numbers are no process of their
    // own, and 99999999999 does not fit a 32-bit pid_t.
    const std::pair<std::string, std::optional<pid_t>> cases[] = {
        {"      1234\n", 1234},    {"1234\n", 1234},         {"1234", 1234},
        {"", std::nullopt},        {"\n", std::nullopt},     {"   \n", std::nullopt},
        {"junk\n", std::nullopt},  {"0\n", std::nullopt},    {"-5\n", std::nullopt},
        {"12 34\n", std::nullopt}, {"12\n\n", std::nullopt}, {"99999999999\n", std::nullopt},
    };
    for (const auto& [content, pid] : cases) {
        EXPECT_EQ(lock_file_pid(content), pid) << '"' << content << '"';
    }
}

TEST(VoximarkUucpLock, ReleaseLeavesALockThatAnotherProcessHasTakenOver) {
    const std::string directory = voximark_test::test_lock_dir() + "/taken-over";
    std::filesystem::create_directory(directory);
    // The constructor itself tries to take the lock; held() tells whether it did, and problem()
    // says why not.
    UucpLock lock(directory, "/dev/ttyS3");
    ASSERT_TRUE(lock.held()) << lock.problem();
    EXPECT_EQ(lock.path(), directory + "/LCK..ttyS3");
    EXPECT_EQ(read_file(lock.path()), lock_file_content(::getpid()));
    // Nothing but the lock itself is left in the directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory), {}), 1);

    // Someone decided this process was gone and took the port.
    { std::ofstream(lock.path(), std::ios::trunc) << "     99999\n"; }
    // The file now names 99999, not this process, so release must leave it as it is, although this
    // object did create the lock.
    lock.release();
    EXPECT_EQ(read_file(lock.path()), "     99999\n");
    // The error_code form keeps a failed clean-up from throwing and failing the test.
    std::error_code removed;
    std::filesystem::remove_all(directory, removed);
}

// After a reboot, or in another container, an earlier process may have had this PID.
TEST(VoximarkUucpLock, ALockNamingThisProcessIsALeftover) {
    const std::string directory = voximark_test::test_lock_dir() + "/own-pid";
    std::filesystem::create_directory(directory);
    { std::ofstream(directory + "/LCK..ttyS2") << lock_file_content(::getpid()); }
    UucpLock lock(directory, "/dev/ttyS2");
    ASSERT_TRUE(lock.held()) << lock.problem();
    // The PID belongs to a running process, this one, so a check for life alone would find the
    // port in use. The lock is taken all the same and the earlier holder reported.
    EXPECT_EQ(lock.stale_pid(), ::getpid());
    EXPECT_EQ(read_file(lock.path()), lock_file_content(::getpid()));
    EXPECT_EQ(files_in(directory), 1u);
    lock.release();
    EXPECT_EQ(files_in(directory), 0u);
    std::error_code removed;
    std::filesystem::remove_all(directory, removed);
}

// Another user's leftover in a shared directory may be neither removed nor replaced.
TEST(VoximarkUucpLock, ALeftoverOfAnotherNameDoesNotKeepTheLockFromBeingMade) {
    const std::string directory = voximark_test::test_lock_dir() + "/leftovers";
    std::filesystem::create_directory(directory);
    const std::string leftover = directory + "/LTMP." + std::to_string(::getpid());
    // A directory with a file in it can be neither unlinked nor replaced by a file, so it resists
    // removal as another user's file would, whoever runs the test.
    std::filesystem::create_directory(leftover);
    { std::ofstream(leftover + "/kept") << "x"; }
    UucpLock lock(directory, "/dev/ttyS1");
    ASSERT_TRUE(lock.held()) << lock.problem();
    EXPECT_EQ(read_file(lock.path()), lock_file_content(::getpid()));
    EXPECT_TRUE(std::filesystem::exists(leftover + "/kept"));
    // The two entries are the lock and the leftover directory, so no other working file has stayed
    // behind.
    EXPECT_EQ(files_in(directory), 2u);
    std::error_code removed;
    std::filesystem::remove_all(directory, removed);
}

TEST(VoximarkUucpLock, IsReadableByAllWhateverTheUmask) {
    const std::string directory = voximark_test::test_lock_dir() + "/modes";
    std::filesystem::create_directory(directory);
    // Under this mask a file created with 0644 would come out as 0600. The old mask is put back
    // before the first ASSERT, which could otherwise return with the tight one still in force for
    // later tests.
    const mode_t old_mask = ::umask(077);
    UucpLock lock(directory, "/dev/ttyS0");
    ::umask(old_mask);
    ASSERT_TRUE(lock.held()) << lock.problem();
    struct stat status {};
    ASSERT_EQ(::stat(lock.path().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
    std::error_code removed;
    std::filesystem::remove_all(directory, removed);
}

// Between the reading of a leftover lock and its removal, another program may have removed
// it and put a lock of its own in place.
TEST(VoximarkUucpLock, ALeftoverIsRemovedOnlyWhileItStillNamesTheEndedProcess) {
    const std::string directory = voximark_test::test_lock_dir() + "/stale";
    std::filesystem::create_directory(directory);
    const std::string path = directory + "/LCK..ttyS0";
    const pid_t ended = 99998;
    std::string problem;

    { std::ofstream(path) << lock_file_content(ended); }
    // The PID passed in is the one the caller read earlier; the file must still name it for the
    // removal to go ahead.
    EXPECT_EQ(remove_stale_lock(directory, path, ended, problem), StaleLock::Removed);
    EXPECT_EQ(files_in(directory), 0u);

    { std::ofstream(path) << "     12345\n"; }
    // The file now names 12345 instead of 99998, so it counts as another program's lock and must
    // stay byte for byte.
    EXPECT_EQ(remove_stale_lock(directory, path, ended, problem), StaleLock::Replaced);
    EXPECT_EQ(read_file(path), "     12345\n");
    EXPECT_EQ(files_in(directory), 1u);
    std::filesystem::remove(path);

    EXPECT_EQ(remove_stale_lock(directory, path, ended, problem), StaleLock::Gone);
    EXPECT_EQ(files_in(directory), 0u);
    // Checked after three calls: neither Removed, Replaced nor Gone may leave a message, only
    // Failed does.
    EXPECT_EQ(problem, "");

    // Here the directory is missing as well as the file, which is a failure and not the same as
    // Gone.
    EXPECT_EQ(remove_stale_lock(directory + "/missing", directory + "/missing/LCK..ttyS0", ended,
                                problem),
              StaleLock::Failed);
    EXPECT_NE(problem, "");
    std::error_code removed;
    std::filesystem::remove_all(directory, removed);
}

}  // namespace
}  // namespace voximark
