// Every way the system can fail the directory file's operations, one row
// each: which call fails and how, what the user is told (the run-time
// error), and what DIALDIR.DIR holds afterwards. No row leaves part of a
// record readable: the file is as it was, or holds the whole new record.
#include <gtest/gtest.h>
#include <sys/file.h>

#include <fcntl.h>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "directory/directory.hpp"
#include "files/file_use.hpp"
#include "files/text_files.hpp"
#include "support/faulty_system_calls.hpp"
#include "unit/file_fixture.hpp"
#include "values/run_error.hpp"

namespace {

using files::FileTable;
using files::kDirectoryFileName;
using testing_support::Call;
using testing_support::error_raised;
using testing_support::Fault;
using testing_support::FaultySystemCalls;
using values::ErrorNumber;

const std::string kBefore = "\"Ann\" \"555-1\" \"Four\"\r\n\"Bo\" \"555-2\" \"Ten\"\r\n";
const files::DirectoryEntry kAdded{"Cy", "555-3", "Default"};
const std::string kRecord = "\"Cy\" \"555-3\" \"Default\"\r\n";

enum class Operation { StartUp, StartUpCreating, Add, AddOver0x1A, Listing, PageRead, DeleteAll };

// An add over a file whose data ends at a 0x1A with bytes after it.
const std::string kEndAndTail =
    "\x1A"
    "old";

const char* name_of(Operation operation) {
    switch (operation) {
        case Operation::StartUp:
            return "start-up";
        case Operation::StartUpCreating:
            return "start-up creating the file";
        case Operation::Add:
            return "add";
        case Operation::AddOver0x1A:
            return "add over a 0x1A";
        case Operation::Listing:
            return "listing";
        case Operation::PageRead:
            return "page's read";
        case Operation::DeleteAll:
            return "delete all";
    }
    return "?";
}

// What DIALDIR.DIR holds afterwards.
enum class After {
    AsItWas,
    WithRecord,
    Missing,
    CreatedEmpty,
    // The rollback itself failed: the record stays on disk, whole.
    RecordStaysWhole,
    // The rollback could not cut the partial record off: a 0x1A where it
    // starts ends the data before it, so the file reads as it was.
    PartialHiddenBehind0x1A,
};

struct Row {
    Operation operation;
    std::vector<Fault> faults;
    std::optional<ErrorNumber> error;
    After after;
};

Fault fails(Call call, int error, int nth = 1) {
    return Fault{call, nth, error, std::nullopt};
}
Fault short_write(std::size_t count) {
    return Fault{Call::Pwrite, 1, 0, count};
}

std::string describe(const Row& row) {
    std::string text = name_of(row.operation);
    for (const Fault& fault : row.faults) {
        text += ", " + testing_support::name_of(fault.call) + " #" + std::to_string(fault.nth);
        text += fault.short_count ? " short " + std::to_string(*fault.short_count)
                                  : " " + std::string(strerrorname_np(fault.error));
    }
    return text;
}

constexpr auto Access = ErrorNumber::PathFileAccessError;
constexpr auto Full = ErrorNumber::DiskFull;

const std::vector<Row> kRows = {
    // Start-up: one open, created when missing, then counted under the lock.
    {Operation::StartUp, {fails(Call::Open, EIO)}, Access, After::AsItWas},
    {Operation::StartUp, {fails(Call::Open, EACCES)}, Access, After::AsItWas},
    {Operation::StartUp, {fails(Call::Open, EINTR)}, std::nullopt, After::AsItWas},
    {Operation::StartUp, {fails(Call::Fstat, EIO)}, Access, After::AsItWas},
    {Operation::StartUp, {fails(Call::Flock, EIO)}, Access, After::AsItWas},
    {Operation::StartUp, {fails(Call::Flock, EINTR)}, std::nullopt, After::AsItWas},
    {Operation::StartUp, {fails(Call::Pread, EIO)}, Access, After::AsItWas},
    {Operation::StartUp, {fails(Call::Pread, EINTR)}, std::nullopt, After::AsItWas},
    // The look at the line ends after a failed read fails too: the read's
    // own failure is the one told.
    {Operation::StartUp,
     {fails(Call::Pread, EIO), fails(Call::Pread, EIO, 2)},
     Access,
     After::AsItWas},
    {Operation::StartUp, {fails(Call::Close, EIO)}, std::nullopt, After::AsItWas},
    {Operation::StartUp, {fails(Call::Stat, EIO)}, std::nullopt, After::AsItWas},
    {Operation::StartUpCreating,
     {fails(Call::Open, EDQUOT, 2)},
     ErrorNumber::TooManyFiles,
     After::Missing},
    {Operation::StartUpCreating,
     {fails(Call::Open, ENOSPC, 2)},
     ErrorNumber::TooManyFiles,
     After::Missing},
    {Operation::StartUpCreating, {fails(Call::Open, EACCES, 2)}, Access, After::Missing},
    {Operation::StartUpCreating, {fails(Call::Fsync, EIO)}, Access, After::CreatedEmpty},
    {Operation::StartUpCreating, {fails(Call::Fsync, EINTR)}, std::nullopt, After::CreatedEmpty},
    // Its directory entry made durable: the directory's open, then its sync.
    {Operation::StartUpCreating, {fails(Call::Open, EIO, 3)}, Access, After::CreatedEmpty},
    {Operation::StartUpCreating, {fails(Call::Fsync, EIO, 2)}, Access, After::CreatedEmpty},
    {Operation::StartUpCreating,
     {fails(Call::Fsync, EINVAL, 2)},
     std::nullopt,
     After::CreatedEmpty},

    // Add: one record appended under the lock.
    {Operation::Add, {fails(Call::Open, EIO)}, Access, After::AsItWas},
    {Operation::Add, {fails(Call::Open, EACCES)}, Access, After::AsItWas},
    {Operation::Add, {fails(Call::Open, EINTR)}, std::nullopt, After::WithRecord},
    {Operation::Add, {fails(Call::Flock, EIO)}, Access, After::AsItWas},
    {Operation::Add, {fails(Call::Flock, EINTR)}, std::nullopt, After::WithRecord},
    {Operation::Add, {fails(Call::Fstat, EIO)}, Access, After::AsItWas},
    {Operation::Add, {fails(Call::Lseek, EIO)}, Access, After::AsItWas},
    {Operation::Add, {fails(Call::Pread, EIO)}, Access, After::AsItWas},
    {Operation::Add, {fails(Call::Pread, EINTR)}, std::nullopt, After::WithRecord},
    {Operation::Add, {fails(Call::Pwrite, EIO)}, Access, After::AsItWas},
    {Operation::Add, {fails(Call::Pwrite, EACCES)}, Access, After::AsItWas},
    {Operation::Add, {fails(Call::Pwrite, ENOSPC)}, Full, After::AsItWas},
    {Operation::Add, {fails(Call::Pwrite, EDQUOT)}, Full, After::AsItWas},
    {Operation::Add, {fails(Call::Pwrite, EFBIG)}, Full, After::AsItWas},
    {Operation::Add, {fails(Call::Pwrite, EINTR)}, std::nullopt, After::WithRecord},
    {Operation::Add, {short_write(5)}, std::nullopt, After::WithRecord},
    {Operation::Add, {short_write(5), fails(Call::Pwrite, ENOSPC, 2)}, Full, After::AsItWas},
    {Operation::Add, {short_write(5), fails(Call::Pwrite, EFBIG, 2)}, Full, After::AsItWas},
    {Operation::Add,
     {short_write(5), fails(Call::Pwrite, ENOSPC, 2), fails(Call::Ftruncate, EIO)},
     Full,
     After::PartialHiddenBehind0x1A},
    {Operation::Add, {fails(Call::Fsync, EIO)}, Access, After::AsItWas},
    {Operation::Add, {fails(Call::Fsync, ENOSPC)}, Full, After::AsItWas},
    {Operation::Add, {fails(Call::Fsync, EDQUOT)}, Full, After::AsItWas},
    {Operation::Add, {fails(Call::Fsync, EINTR)}, std::nullopt, After::WithRecord},
    {Operation::Add,
     {fails(Call::Fsync, EIO), fails(Call::Ftruncate, EINTR)},
     Access,
     After::AsItWas},
    {Operation::Add,
     {fails(Call::Fsync, EIO), fails(Call::Ftruncate, EIO)},
     Access,
     After::RecordStaysWhole},
    // The record was made durable before the handle was closed.
    {Operation::Add, {fails(Call::Close, EIO)}, std::nullopt, After::WithRecord},
    // A look at the name that fails does not stop the append.
    {Operation::Add, {fails(Call::Stat, EIO)}, std::nullopt, After::WithRecord},

    {Operation::AddOver0x1A, {fails(Call::Pwrite, ENOSPC)}, Full, After::AsItWas},
    {Operation::AddOver0x1A,
     {short_write(5), fails(Call::Pwrite, ENOSPC, 2)},
     Full,
     After::AsItWas},
    {Operation::AddOver0x1A,
     {short_write(5), fails(Call::Pwrite, ENOSPC, 2), fails(Call::Ftruncate, EIO)},
     Full,
     After::PartialHiddenBehind0x1A},
    {Operation::AddOver0x1A, {fails(Call::Fsync, EIO)}, Access, After::AsItWas},
    {Operation::AddOver0x1A,
     {fails(Call::Fsync, EIO), fails(Call::Ftruncate, EIO)},
     Access,
     After::RecordStaysWhole},

    // Listing and page's read: reading only.
    {Operation::Listing, {fails(Call::Open, EIO)}, ErrorNumber::FileNotFound, After::AsItWas},
    {Operation::Listing, {fails(Call::Open, EACCES)}, Access, After::AsItWas},
    {Operation::Listing, {fails(Call::Open, EINTR)}, std::nullopt, After::AsItWas},
    {Operation::Listing, {fails(Call::Fstat, EIO)}, ErrorNumber::FileNotFound, After::AsItWas},
    {Operation::Listing, {fails(Call::Read, EIO)}, Access, After::AsItWas},
    {Operation::Listing, {fails(Call::Read, EACCES)}, Access, After::AsItWas},
    {Operation::Listing, {fails(Call::Read, EINTR)}, std::nullopt, After::AsItWas},
    // The look at the line ends fails as well: the read's failure is told.
    {Operation::Listing, {fails(Call::Read, EIO), fails(Call::Pread, EIO)}, Access, After::AsItWas},
    {Operation::Listing,
     {fails(Call::Read, EIO), fails(Call::Pread, EINTR)},
     Access,
     After::AsItWas},
    {Operation::Listing, {fails(Call::Close, EIO)}, std::nullopt, After::AsItWas},
    {Operation::PageRead, {fails(Call::Open, EIO)}, ErrorNumber::FileNotFound, After::AsItWas},
    {Operation::PageRead, {fails(Call::Read, EIO)}, Access, After::AsItWas},
    {Operation::PageRead, {fails(Call::Read, EINTR)}, std::nullopt, After::AsItWas},
    {Operation::PageRead, {fails(Call::Close, EIO)}, std::nullopt, After::AsItWas},

    // Delete all: under the lock.
    {Operation::DeleteAll, {fails(Call::Faccessat, EACCES)}, Access, After::AsItWas},
    {Operation::DeleteAll, {fails(Call::Faccessat, EPERM)}, Access, After::AsItWas},
    {Operation::DeleteAll, {fails(Call::Faccessat, EROFS)}, Access, After::AsItWas},
    // A check that cannot answer protects nothing: the removal goes ahead.
    {Operation::DeleteAll, {fails(Call::Faccessat, EIO)}, std::nullopt, After::Missing},
    {Operation::DeleteAll, {fails(Call::Open, EIO)}, Access, After::AsItWas},
    {Operation::DeleteAll, {fails(Call::Open, EINTR)}, std::nullopt, After::Missing},
    // Not readable: no other copy can append to it, so no lock is needed.
    {Operation::DeleteAll, {fails(Call::Open, EACCES)}, std::nullopt, After::Missing},
    {Operation::DeleteAll, {fails(Call::Flock, EIO)}, Access, After::AsItWas},
    {Operation::DeleteAll, {fails(Call::Flock, EINTR)}, std::nullopt, After::Missing},
    {Operation::DeleteAll, {fails(Call::Unlink, EIO)}, Access, After::AsItWas},
    {Operation::DeleteAll, {fails(Call::Unlink, EACCES)}, Access, After::AsItWas},
    {Operation::DeleteAll,
     {fails(Call::Unlink, ENOENT)},
     ErrorNumber::FileNotFound,
     After::AsItWas},
    {Operation::DeleteAll, {fails(Call::Unlink, EINTR)}, std::nullopt, After::Missing},
    {Operation::DeleteAll, {fails(Call::Close, EIO)}, std::nullopt, After::Missing},
};

class FileFaults : public testing_support::InTemporaryDirectory {
  protected:
    static void run(Operation operation, FileTable& files) {
        switch (operation) {
            case Operation::StartUp:
            case Operation::StartUpCreating:
                files::DirectoryAtStart::read().entry_count();
                return;
            case Operation::Add:
            case Operation::AddOver0x1A:
                files::append_entry(files, kAdded);
                return;
            case Operation::Listing: {
                files::EntryLists lists;
                files::size_entry_lists(lists, 2.0F);
                files::read_entries(files, 2.0F, lists, [](float, const files::DirectoryEntry&) {});
                return;
            }
            case Operation::PageRead:
                // Up to entry 2, as Page reads it; the program's end closes it.
                files.open_for_reading(kDirectoryFileName, 1);
                files::use_then_close(files, 1, [&] {
                    for (int item = 1; item <= 6 && !files.at_end(1); ++item) files.read_item(1);
                });
                return;
            case Operation::DeleteAll:
                files::delete_directory_file(files);
                return;
        }
    }

    static std::string before(Operation operation) {
        return operation == Operation::AddOver0x1A ? kBefore + kEndAndTail : kBefore;
    }

    static std::string expected_bytes(Operation operation, After after) {
        switch (after) {
            case After::AsItWas:
                return before(operation);
            case After::WithRecord:
            case After::RecordStaysWhole:
                return kBefore + kRecord;
            case After::CreatedEmpty:
                return "";
            case After::PartialHiddenBehind0x1A:
                // Five bytes reached the file before the disk was full; what
                // was there before them is put back over them.
                if (operation == Operation::AddOver0x1A) return kBefore + kEndAndTail + kRecord[4];
                return kBefore + "\x1A" + kRecord.substr(1, 4);
            case After::Missing:
                break;
        }
        return {};
    }

    // Every item the file holds, read without any fault.
    std::vector<std::string> items() {
        FileTable files;
        files.open_for_reading(kDirectoryFileName, 1);
        std::vector<std::string> read;
        while (!files.at_end(1)) read.push_back(files.read_item(1));
        files.close(1);
        return read;
    }
};

TEST_F(FileFaults, NoFailureLeavesAPartialRecord) {
    const std::vector<std::string> items_before = {"Ann", "555-1", "Four", "Bo", "555-2", "Ten"};
    std::vector<std::string> items_after = items_before;
    items_after.insert(items_after.end(), {kAdded.name, kAdded.pager_number, kAdded.delay_text});

    for (const Row& row : kRows) {
        SCOPED_TRACE(describe(row));
        ::unlink(kDirectoryFileName);
        if (row.operation != Operation::StartUpCreating)
            write_file(kDirectoryFileName, before(row.operation));
        FileTable files;
        {
            FaultySystemCalls faulty(row.faults);
            const posix_files::SystemCallsReplaced replaced(faulty);
            EXPECT_EQ(error_raised([&] { run(row.operation, files); }), row.error);
            for (const Fault& fault : row.faults) {
                EXPECT_GE(faulty.calls(fault.call), fault.nth) << "the fault was met";
            }
        }
        // Whatever happened, file number 1 is free again.
        write_file("PROBE", "");
        EXPECT_EQ(error_raised([&] { files.open_for_reading("PROBE", 1); }), std::nullopt);
        files.close(1);

        if (row.after == After::Missing) {
            EXPECT_FALSE(file_exists(kDirectoryFileName));
            continue;
        }
        ASSERT_TRUE(file_exists(kDirectoryFileName));
        EXPECT_EQ(file_bytes(kDirectoryFileName), expected_bytes(row.operation, row.after));
        if (row.after == After::CreatedEmpty) continue;
        const bool with_record =
            row.after == After::WithRecord || row.after == After::RecordStaysWhole;
        EXPECT_EQ(items(), with_record ? items_after : items_before);
    }
}

// Start-up pays for making the file durable (the file, then its directory)
// only when it created it.
TEST_F(FileFaults, StartUpSyncsOnlyAFileItCreated) {
    struct Case {
        const char* what;
        std::optional<std::string> before;
        int syncs;
    };
    const Case cases[] = {
        {"missing file", std::nullopt, 2},
        {"empty file", "", 0},
        {"file with entries", kBefore, 0},
        {"file ending in 0x1A", kBefore + "\x1A", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(kDirectoryFileName);
        if (c.before) write_file(kDirectoryFileName, *c.before);
        FaultySystemCalls counting;
        const posix_files::SystemCallsReplaced replaced(counting);
        files::DirectoryAtStart::read();
        EXPECT_EQ(counting.calls(Call::Fsync), c.syncs);
        EXPECT_EQ(counting.calls(Call::Pwrite), 0);
        EXPECT_EQ(file_bytes(kDirectoryFileName), c.before.value_or(""));
    }
}

// Start-up on an existing file: one open, one lock granted at once, the
// data read from the start in blocks (one, and the read that meets the
// end); no look for the place an append would write, no write, no sync.
TEST_F(FileFaults, StartUpOnAnExistingFileMakesOnlyTheseCalls) {
    write_file(kDirectoryFileName, kBefore);
    FaultySystemCalls counting;
    const posix_files::SystemCallsReplaced replaced(counting);
    const files::DirectoryAtStart directory = files::DirectoryAtStart::read();
    EXPECT_EQ(directory.entry_count(), 2.0F);
    struct Expected {
        Call call;
        int calls;
    };
    const Expected expected[] = {
        {Call::Open, 1},   {Call::Fstat, 2}, {Call::Flock, 1},     {Call::Stat, 1},
        {Call::Pread, 2},  {Call::Close, 1}, {Call::Read, 0},      {Call::Lseek, 0},
        {Call::Pwrite, 0}, {Call::Fsync, 0}, {Call::Ftruncate, 0}, {Call::Faccessat, 0},
        {Call::Unlink, 0},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(testing_support::name_of(e.call));
        EXPECT_EQ(counting.calls(e.call), e.calls);
    }
}

// Another program holding the lock longer than the wait: start-up, the
// add and the delete are refused as locked, and change nothing.
TEST_F(FileFaults, ALockHeldElsewhereIsPermissionDenied) {
    write_file(kDirectoryFileName, kBefore);
    const int other = ::open(kDirectoryFileName, O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    FaultySystemCalls waiting;
    const posix_files::SystemCallsReplaced replaced(waiting);
    FileTable files;
    EXPECT_EQ(error_raised([&] { files::DirectoryAtStart::read(); }),
              ErrorNumber::PermissionDenied);
    EXPECT_EQ(error_raised([&] { files::append_entry(files, kAdded); }),
              ErrorNumber::PermissionDenied);
    EXPECT_EQ(error_raised([&] { files::delete_directory_file(files); }),
              ErrorNumber::PermissionDenied);
    EXPECT_EQ(file_bytes(kDirectoryFileName), kBefore);
    ::close(other);
    files::append_entry(files, kAdded);
    EXPECT_EQ(file_bytes(kDirectoryFileName), kBefore + kRecord);
}

}  // namespace
