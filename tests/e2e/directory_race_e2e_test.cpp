// Copies of the program using one directory at the same time: every entry
// shown as added reaches DIALDIR.DIR as a whole record on a line of its
// own, the file never holds more than thirteen, and no copy ends in the
// fatal-error handler, not even one starting while another deletes all
// entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "e2e/plain_run.hpp"
#include "e2e/pty_session.hpp"
#include "e2e/run_directory.hpp"

namespace {

using e2e::PlainRun;
using e2e::PlainRunOptions;

constexpr int kRounds = 40;
constexpr int kCopies = 2;
// Both copies together stay below the thirteen entries a directory holds,
// so that no add is refused whichever copy counts first.
constexpr int kEntriesPerCopy = 6;

std::string entry_name(int round, int copy, int entry) {
    return "R" + std::to_string(round) + "C" + std::to_string(copy) + "E" + std::to_string(entry);
}

constexpr std::string_view kFatal = "ERROR: Fatal Error, exiting program";

std::unique_ptr<PlainRun> start(const e2e::ScratchDirectory& directory, const std::string& keys) {
    PlainRunOptions options;
    options.directory = directory.path();
    options.keys = keys;
    return std::make_unique<PlainRun>(options);
}

std::string adding(const std::string& name, int entry) {
    return "a\r" + name + "\r555" + std::to_string(entry) + "\r4\r";
}

std::vector<std::string> lines_of(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    if (start < bytes.size()) lines.push_back(bytes.substr(start));  // cut short: fails below
    return lines;
}

TEST(DirectoryRace, TwoCopiesAddingAtOnceKeepEveryRecord) {
    e2e::ScratchDirectory directory;
    directory.write_file("TONEQUIL.CFG", e2e::kConfiguration);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::filesystem::remove(directory.file("DIALDIR.DIR"));
        std::vector<std::string> expected;
        std::vector<std::unique_ptr<PlainRun>> runs;
        for (int copy = 0; copy < kCopies; ++copy) {
            std::string keys;
            for (int entry = 0; entry < kEntriesPerCopy; ++entry) {
                const std::string name = entry_name(round, copy, entry);
                keys += "a\r" + name + "\r555" + std::to_string(entry) + "\r4\r";
                expected.push_back(
                    e2e::directory_record(name, "555" + std::to_string(entry), "Four"));
            }
            keys += "q\r";
            PlainRunOptions options;
            options.directory = directory.path();
            options.keys = keys;
            runs.push_back(std::make_unique<PlainRun>(options));
        }
        for (auto& run : runs) {
            ASSERT_TRUE(run->wait().has_value());
            EXPECT_EQ(run->output().find(kFatal), std::string::npos) << run->output();
        }

        std::vector<std::string> records;
        for (const std::string& line : lines_of(directory.read_file("DIALDIR.DIR")))
            records.push_back(line + "\r\n");
        std::sort(records.begin(), records.end());
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(records, expected);
    }
}

// Fourteen entries for a directory that holds thirteen: whichever copy
// counts last under the lock is refused, silently, and every entry a copy
// shows on its screen is in the file.
TEST(DirectoryRace, TwoCopiesAddingSevenEachStopAtThirteen) {
    constexpr int kRoundsToFill = 8;
    constexpr int kSeven = 7;
    e2e::ScratchDirectory directory;
    directory.write_file("TONEQUIL.CFG", e2e::kConfiguration);
    for (int round = 0; round < kRoundsToFill; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::filesystem::remove(directory.file("DIALDIR.DIR"));
        std::vector<std::unique_ptr<PlainRun>> runs;
        for (int copy = 0; copy < kCopies; ++copy) {
            std::string keys;
            for (int entry = 0; entry < kSeven; ++entry)
                keys += adding(entry_name(round, copy, entry), entry);
            runs.push_back(start(directory, keys + "q\r"));
        }
        std::vector<std::string> shown;
        for (int copy = 0; copy < kCopies; ++copy) {
            ASSERT_TRUE(runs[static_cast<std::size_t>(copy)]->wait().has_value());
            const std::string screen = runs[static_cast<std::size_t>(copy)]->output();
            EXPECT_EQ(screen.find(kFatal), std::string::npos) << screen;
            for (int entry = 0; entry < kSeven; ++entry) {
                const std::string name = entry_name(round, copy, entry);
                if (screen.find(" " + name + " ") != std::string::npos) shown.push_back(name);
            }
        }
        const std::vector<std::string> lines = lines_of(directory.read_file("DIALDIR.DIR"));
        EXPECT_EQ(lines.size(), 13U);
        // Every record in the file was shown by the copy that added it.
        EXPECT_EQ(shown.size(), 13U);
        for (const std::string& name : shown) {
            SCOPED_TRACE(name);
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                    [&](const std::string& line) {
                                        return line.rfind("\"" + name + "\"", 0) == 0;
                                    }),
                      1);
        }
    }
}

// One copy deletes all entries again and again while others start, add
// one entry and quit: each start sees the file before or after a delete,
// never half of it, and every line left is a whole record.
TEST(DirectoryRace, StartsBesideDeleteAllNeverFail) {
    constexpr int kDeletes = 40;
    constexpr int kStarts = 30;
    e2e::ScratchDirectory directory;
    directory.write_file("TONEQUIL.CFG", e2e::kConfiguration);
    std::string deleting;
    for (int n = 0; n < kDeletes; ++n) deleting += adding("D" + std::to_string(n), n) + "d\ry\r";
    std::unique_ptr<PlainRun> deleter = start(directory, deleting + "q\r");
    std::vector<std::unique_ptr<PlainRun>> starters;
    for (int n = 0; n < kStarts; ++n) {
        for (int copy = 0; copy < kCopies; ++copy)
            starters.push_back(start(directory, adding(entry_name(n, copy, 0), n) + "q\r"));
        for (auto& run : starters) {
            ASSERT_TRUE(run->wait().has_value());
            EXPECT_EQ(run->output().find(kFatal), std::string::npos) << run->output();
        }
        starters.clear();
    }
    ASSERT_TRUE(deleter->wait().has_value());
    EXPECT_EQ(deleter->output().find(kFatal), std::string::npos) << deleter->output();
    const std::string bytes = directory.read_file("DIALDIR.DIR");
    const std::vector<std::string> lines = lines_of(bytes);
    EXPECT_LE(lines.size(), 13U);
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        EXPECT_EQ(line.front(), '"');
        EXPECT_EQ(line.back(), '"');
        EXPECT_EQ(std::count(line.begin(), line.end(), '"'), 6);
    }
}

}  // namespace
