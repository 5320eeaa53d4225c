// The lock file's name and bytes, and that a lock is only ever removed by its own holder.

#include "voximark/uucp_lock.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "voximark/child_process.hpp"

namespace voximark {
namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

TEST(VoximarkUucpLock, NamedAfterTheDeviceUnderDev) {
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
    EXPECT_EQ(lock_file_content(1234), "      1234\n");
    EXPECT_EQ(lock_file_content(2147483647), "2147483647\n");
}

TEST(VoximarkUucpLock, ReadsThePidOrFindsNone) {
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
    UucpLock lock(directory, "/dev/ttyS3");
    ASSERT_TRUE(lock.held()) << lock.problem();
    EXPECT_EQ(lock.path(), directory + "/LCK..ttyS3");
    EXPECT_EQ(read_file(lock.path()), lock_file_content(::getpid()));
    // Nothing but the lock itself is left in the directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory), {}), 1);

    // Someone decided this process was gone and took the port.
    { std::ofstream(lock.path(), std::ios::trunc) << "     99999\n"; }
    lock.release();
    EXPECT_EQ(read_file(lock.path()), "     99999\n");
    std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace voximark
