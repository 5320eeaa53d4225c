// Reading the entries into the three lists, one entry at a time.
#include <cmath>

#include "directory/directory.hpp"
#include "files/file_cause.hpp"
#include "files/file_use.hpp"
#include "files/text_files.hpp"
#include "values/run_error.hpp"

namespace files {

namespace {

// The nearest whole number, a half going to the even neighbour, whatever
// rounding mode the floating-point unit is in.
float round_half_to_even(float value) {
    const float below = std::floor(value);
    const float fraction = value - below;
    if (fraction < 0.5F) return below;
    if (fraction > 0.5F) return below + 1.0F;
    return std::fmod(below, 2.0F) == 0.0F ? below : below + 1.0F;
}

std::string& element(std::vector<std::string>& list, float index) {
    const auto i = static_cast<std::size_t>(index);
    if (i >= list.size()) throw values::RunError{values::ErrorNumber::SubscriptOutOfRange};
    return list[i];
}

// The lists cannot be sized for a file whose items come short of its first
// entry: the error says which entry lacks items, and how many it has.
values::RunError short_directory(float entry_count) {
    values::RunError error{values::ErrorNumber::SubscriptOutOfRange};
    note_file(error, kDirectoryFileName, values::FileAction::Read);
    const long items = std::lround(entry_count * static_cast<float>(kItemsPerEntry));
    error.cause.file->short_entry = static_cast<int>(items / kItemsPerEntry) + 1;
    error.cause.file->items_in_short_entry = static_cast<int>(items % kItemsPerEntry);
    return error;
}

// Entries 1 to the count's whole part, each from `next_entry`, into the
// lists and on to `on_entry`.
template <typename NextEntry>
void fill_entries(float entry_count, EntryLists& lists, const EntryRead& on_entry,
                  NextEntry&& next_entry) {
    // A fractional count reads its whole part: the comparison is exact.
    for (float i = 1.0F; i <= entry_count; i += 1.0F) {
        std::string& name = element(lists.names, i);
        std::string& pager_number = element(lists.pager_numbers, i);
        std::string& delay_text = element(lists.delay_texts, i);
        DirectoryEntry entry = next_entry();
        // The lists take the values over once the entry is shown, and also
        // when a stop key cuts the showing short.
        const auto keep = [&] {
            name = std::move(entry.name);
            pager_number = std::move(entry.pager_number);
            delay_text = std::move(entry.delay_text);
        };
        try {
            on_entry(i, entry);
        } catch (...) {
            keep();
            throw;
        }
        keep();
    }
}

}  // namespace

void size_entry_lists(EntryLists& lists, float entry_count) {
    const float size = round_half_to_even(entry_count);
    if (!(size >= 1.0F)) throw short_directory(entry_count);
    // Index 0 is there but unused, so that entry i is element i.
    const auto elements = static_cast<std::size_t>(size) + 1;
    lists.names.assign(elements, {});
    lists.pager_numbers.assign(elements, {});
    lists.delay_texts.assign(elements, {});
}

void read_entries(FileTable& files, float entry_count, EntryLists& lists,
                  const EntryRead& on_entry) {
    files.open_for_reading(kDirectoryFileName, kFileNumber);
    try {
        use_then_close(files, kFileNumber, [&] {
            fill_entries(entry_count, lists, on_entry,
                         [&] { return *read_entry(files, EndOfData::IsAnError); });
        });
    } catch (values::RunError& error) {
        // The count came from this file: it has been changed since.
        if (error.number == values::ErrorNumber::InputPastEndOfFile && error.cause.file)
            error.cause.file->changed_since_counted = true;
        throw;
    }
}

void DirectoryAtStart::list_entries(float entry_count, EntryLists& lists,
                                    const EntryRead& on_entry) {
    std::size_t next_value = 0;
    fill_entries(entry_count, lists, on_entry, [&] { return *entry(next_value); });
}

}  // namespace files
