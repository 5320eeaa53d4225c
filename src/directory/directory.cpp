// The directory file itself: reading it at start-up, one entry's values,
// appending one record, deleting it.

#include "directory/directory.hpp"
#include "directory/line_ends.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "files/character_source.hpp"
#include "files/failure_table.hpp"
#include "files/file_cause.hpp"
#include "files/file_lock.hpp"
#include "files/file_use.hpp"
#include "files/item_reader.hpp"
#include "files/text_bytes.hpp"
#include "files/text_files.hpp"

namespace files {

using values::FileAction;

namespace {

// Counting stops after this many items, even if more follow.
constexpr int kMostItemsCounted = 1000;
// The items a listing of at most 13 entries reads.
constexpr std::size_t kItemsListed = kMostEntries * kItemsPerEntry;

float entry_count_of(int items) {
    const float count = static_cast<float>(items) / static_cast<float>(kItemsPerEntry);
    return count >= static_cast<float>(kMostEntries) ? static_cast<float>(kMostEntries) : count;
}

// Counts the items of `source` as count entries does: the end-of-file test
// before each, at most 1000 of them. Each is handed to `on_item`, its value
// kept when its bytes are at most `keep_up_to()`.
template <typename KeepUpTo, typename OnItem>
int count_items(CharacterSource& source, KeepUpTo&& keep_up_to, OnItem&& on_item) {
    int total = 0;
    while (total < kMostItemsCounted && !source.at_end()) {
        on_item(read_item_shaped(source, keep_up_to()));
        ++total;
    }
    return total;
}

// Each field between double quotes, byte for byte, separated by single
// spaces; nothing inside a field is escaped.
std::string record_of(const DirectoryEntry& entry) {
    const std::string quote(1, values::kDoubleQuote);
    const std::string between = quote + values::kSpace + quote;
    return quote + entry.name + between + entry.pager_number + between + entry.delay_text + quote;
}

// How the next start would read the file once the record is written.
enum class ReadBack {
    AsTheEntry,  // the record's items are the entry's, in the entry's place
    Otherwise,   // it does not come out as the entry (or not in its place)
    TailFails,   // it does, but the bytes after it, behind a 0x1A until now, do not read
};

// How the data the reader sees ends, from the counting pass over it.
struct DataSeen {
    FileOffset end = 0;
    bool ends_at_end_of_file_byte = false;
    std::optional<ItemRead> last_item;
};

// The run-time error for an append the next start would not read back:
// why, and which byte to mend.
values::RunError not_read_back(FileTable& files, const DataSeen& seen, FileOffset write_start,
                               ReadBack read_back) {
    values::RunError error{values::ErrorNumber::PathFileAccessError};
    files.note_file_facts(error, kFileNumber);
    values::FileCause& file = *error.cause.file;
    file.action = FileAction::Write;
    if (read_back == ReadBack::TailFails) {
        file.data_end = values::DataEnd::BytesAfterEndOfFileByte;
        file.data_end_offset = write_start;
    } else if (seen.ends_at_end_of_file_byte && seen.end < write_start) {
        file.data_end = values::DataEnd::EndOfFileByte;
        file.data_end_offset = seen.end;
    } else if (seen.last_item && seen.last_item->quote_left_open) {
        file.data_end = values::DataEnd::OpenQuote;
        file.data_end_offset = seen.last_item->start;
    } else {
        file.data_end = values::DataEnd::Unreadable;
        file.data_end_offset = write_start;
    }
    return error;
}

// The file as the next start would read it after the record: `items`
// items before the record, then the entry's own three, then whatever was
// behind the 0x1A the record replaces, which must read too.
ReadBack read_back(FileTable::DataAfterWriting after_writing, int items,
                   const DirectoryEntry& entry) {
    CharacterSource& after = after_writing.data;
    int before_record = 0;
    int total = 0;
    std::vector<std::string> values;
    // An item longer than the record's longest field cannot be one of its
    // fields: its value is not kept.
    const std::size_t longest =
        std::max({entry.name.size(), entry.pager_number.size(), entry.delay_text.size()}) + 1;
    bool all_kept = true;
    try {
        while (total < kMostItemsCounted && !after.at_end()) {
            ItemRead item = read_item_shaped(after, longest);
            ++total;
            if (values.size() == static_cast<std::size_t>(kItemsPerEntry)) continue;
            if (item.start < after_writing.line_start) {
                ++before_record;
                continue;
            }
            if (values.empty() && item.start != after_writing.line_start)
                return ReadBack::Otherwise;
            all_kept = all_kept && item.value_kept;
            values.push_back(std::move(item.value));
        }
    } catch (values::RunError& error) {
        if (error.number != values::ErrorNumber::InputPastEndOfFile) throw;
        return values.size() == static_cast<std::size_t>(kItemsPerEntry) ? ReadBack::TailFails
                                                                         : ReadBack::Otherwise;
    }
    if (!all_kept || before_record != items ||
        values != std::vector<std::string>{entry.name, entry.pager_number, entry.delay_text})
        return ReadBack::Otherwise;
    return ReadBack::AsTheEntry;
}

// An entry's three values, each item taken by `next_item` (nothing: the
// data ends before it).
template <typename NextItem>
std::optional<DirectoryEntry> entry_of(NextItem&& next_item) {
    std::array<std::string, kItemsPerEntry> items;
    for (std::string& item : items) {
        std::optional<std::string> value = next_item();
        if (!value) return std::nullopt;
        item = std::move(*value);
    }
    return DirectoryEntry{std::move(items[0]), std::move(items[1]), std::move(items[2])};
}

}  // namespace

std::optional<DirectoryEntry> read_entry(FileTable& files, EndOfData end) {
    return entry_of([&]() -> std::optional<std::string> {
        if (end == EndOfData::Ends && files.at_end(kFileNumber)) return std::nullopt;
        return files.read_item(kFileNumber);
    });
}

DirectoryAtStart DirectoryAtStart::read() {
    DirectoryAtStart directory;
    const LockedFile file = noting_file(kDirectoryFileName, FileAction::OpenForWriting,
                                        [] { return open_locked_at_start(kDirectoryFileName); });
    CharacterSource source = CharacterSource::from_start(file.handle.get());
    try {
        const auto keep_up_to = [&] {
            return directory.values_.size() < kItemsListed ? kWholeItem : 0;
        };
        directory.items_ = count_items(source, keep_up_to, [&](ItemRead item) {
            if (directory.values_.size() < kItemsListed)
                directory.values_.push_back(std::move(item.value));
        });
    } catch (values::RunError& error) {
        note_file(error, kDirectoryFileName, FileAction::Read);
        note_line_ends(error, file.handle.get(), source.bare_line_feed_seen());
        directory.counting_error_ = std::move(error);
    }
    directory.bare_line_feeds_ = source.bare_line_feed_seen();
    if (directory.bare_line_feeds_ && !directory.counting_error_) {
        directory.bare_line_feeds_between_records_ =
            has_bare_line_feed_between_records(file.handle.get(), source.offset());
    }
    return directory;
}

float DirectoryAtStart::entry_count() const {
    if (counting_error_) throw *counting_error_;
    return entry_count_of(items_);
}

void DirectoryAtStart::size_lists(EntryLists& lists, float entry_count) const {
    try {
        size_entry_lists(lists, entry_count);
    } catch (values::RunError& error) {
        if (error.cause.file) error.cause.file->bare_line_feeds = bare_line_feeds_;
        throw;
    }
}

std::optional<DirectoryEntry> DirectoryAtStart::entry(std::size_t& next_value) {
    return entry_of([&]() -> std::optional<std::string> {
        // The listing reads no more items than were counted; a file that
        // had fewer would have failed the count.
        if (next_value >= values_.size()) {
            values::RunError error{values::ErrorNumber::InputPastEndOfFile};
            note_file(error, kDirectoryFileName, FileAction::Read);
            throw error;
        }
        return std::move(values_[next_value++]);
    });
}

bool fits_record_format(std::string_view field) {
    constexpr char kBreaking[] = {values::kDoubleQuote, static_cast<char>(kEndOfFileByte), kNul};
    return field.find_first_of(std::string_view(kBreaking, sizeof kBreaking)) ==
           std::string_view::npos;
}

AppendResult append_entry(FileTable& files, const DirectoryEntry& entry) {
    const std::string record = record_of(entry);
    files.open_for_appending(kDirectoryFileName, kFileNumber);
    return use_then_close(files, kFileNumber, [&] {
        // Counted again under the lock: another copy may have added
        // entries since this one counted at start-up.
        DataSeen seen;
        CharacterSource data = files.data_of(kFileNumber);
        int items = 0;
        try {
            // Only where the last item starts, and how it ends, are of use.
            items = count_items(
                data, [] { return std::size_t{0}; },
                [&](ItemRead item) { seen.last_item = std::move(item); });
        } catch (values::RunError& error) {
            files.note_file_facts(error, kFileNumber);
            throw;
        }
        seen.end = data.offset();
        seen.ends_at_end_of_file_byte = data.ended_at_end_of_file_byte();

        AppendResult result;
        result.entry_count = entry_count_of(items);
        if (result.entry_count == static_cast<float>(kMostEntries)) return result;
        FileTable::DataAfterWriting after = files.data_after_writing(kFileNumber, record);
        const FileOffset write_start = after.write_start;
        if (const ReadBack back = read_back(std::move(after), items, entry);
            back != ReadBack::AsTheEntry)
            throw not_read_back(files, seen, write_start, back);
        files.write_line(kFileNumber, record);
        result.appended = true;
        return result;
    });
}

void delete_directory_file(FileTable& files) {
    files.delete_file(kDirectoryFileName);
}

}  // namespace files
