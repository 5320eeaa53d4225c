// The directory file's operations on arbitrary DIALDIR.DIR contents, in a
// directory of the fuzzer's own: count, list, append, count again, delete.
// An append never makes the count drop, a count that succeeded can be
// listed, and the file is gone after a delete.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "directory/directory.hpp"
#include "files/text_files.hpp"
#include "fuzz/fuzz_check.hpp"
#include "posix_files/posix_file_system.hpp"
#include "values/run_error.hpp"

namespace {

void enter_scratch_directory() {
    static const bool entered = [] {
        // A memory file system where there is one: syncing costs nothing there.
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "tonequil-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) std::abort();
        static const std::string scratch = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratch, ignored);
        });
        return true;
    }();
    (void)entered;
}

std::optional<float> count() {
    try {
        return files::DirectoryAtStart::read().entry_count();
    } catch (const values::RunError&) {
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static posix_files::PosixFileSystem file_system;
    static const files::FileSystemInUse in_use(file_system);
    enter_scratch_directory();
    {
        std::ofstream out(files::kDirectoryFileName, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    files::FileTable files;
    files::DirectoryAtStart::read();
    FUZZ_CHECK(std::filesystem::file_size(files::kDirectoryFileName) == size);

    const std::optional<float> before = count();
    if (before) {
        FUZZ_CHECK(*before >= 0.0F && *before <= static_cast<float>(files::kMostEntries));
        files::EntryLists lists;
        int listed = 0;
        try {
            if (*before != 0.0F) {
                files::size_entry_lists(lists, *before);
                files::read_entries(files, *before, lists,
                                    [&](float, const files::DirectoryEntry&) { ++listed; });
            }
        } catch (const values::RunError& error) {
            // Only a count between 0 and one half cannot be listed.
            FUZZ_CHECK(error.number == values::ErrorNumber::SubscriptOutOfRange);
            FUZZ_CHECK(*before < 0.5F);
        }
        FUZZ_CHECK(listed <= static_cast<int>(std::floor(*before)));
    }

    // The Add goes only where the next start reads it: appended, the entry
    // is listed after the ones before it; refused, the file is as it was.
    const files::DirectoryEntry added{"Fuzz Name", "555-0199", "Default"};
    const std::string bytes_before(reinterpret_cast<const char*>(data), size);
    std::optional<files::AppendResult> appended;
    try {
        appended = files::append_entry(files, added);
    } catch (const values::RunError&) {
        std::ifstream in(files::kDirectoryFileName, std::ios::binary);
        const std::string now{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        FUZZ_CHECK(now == bytes_before);
    }
    const std::optional<float> after = count();
    if (before && appended) FUZZ_CHECK(appended->entry_count == *before);
    if (before && appended && appended->appended && *before == std::floor(*before)) {
        // Bytes that were behind a 0x1A the record replaced may follow it.
        FUZZ_CHECK(after.has_value() && *after >= *before + 1.0F);
        files::DirectoryAtStart directory = files::DirectoryAtStart::read();
        files::EntryLists lists;
        files::size_entry_lists(lists, *after);
        files::DirectoryEntry listed;
        directory.list_entries(*after, lists,
                               [&](float number, const files::DirectoryEntry& entry) {
                                   if (number == *before + 1.0F) listed = entry;
                               });
        FUZZ_CHECK(listed == added);
    }

    files::delete_directory_file(files);
    FUZZ_CHECK(!std::filesystem::exists(files::kDirectoryFileName));
    return 0;
}
