// Two copies of the program adding entries at the same time in one
// directory: every entry of both reaches DIALDIR.DIR, each as a whole
// record on a line of its own.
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
        for (auto& run : runs) ASSERT_EQ(run->wait(), std::optional<int>(0));

        std::vector<std::string> records;
        for (const std::string& line : lines_of(directory.read_file("DIALDIR.DIR")))
            records.push_back(line + "\r\n");
        std::sort(records.begin(), records.end());
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(records, expected);
    }
}

}  // namespace
