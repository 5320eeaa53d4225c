// The dialling directory DIALDIR.DIR: one line per entry holding the quoted
// name, pager number and delay text separated by single spaces; the entry
// count; reading the entries; and the two delay tables.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace files {

class FileTable;

inline constexpr const char* kDirectoryFileName = "DIALDIR.DIR";
inline constexpr int kMostEntries = 13;

struct DirectoryEntry {
    std::string name;
    std::string pager_number;
    std::string delay_text;

    friend bool operator==(const DirectoryEntry&, const DirectoryEntry&) = default;
};

// The entries of the latest listing, indexed from 1.
struct EntryLists {
    std::vector<std::string> names;
    std::vector<std::string> pager_numbers;
    std::vector<std::string> delay_texts;
};

// Creates a missing DIALDIR.DIR empty; leaves an existing one unchanged.
void ensure_directory_file(FileTable& files);

// Items in the file divided by 3, not rounded (at most 1000 items read),
// and exactly 13 when that is 13 or more.
float count_entries(FileTable& files);

// Makes room in the lists for entries 1 to the count rounded half to even,
// replacing what they held; "Subscript out of range" below 1.
void size_entry_lists(EntryLists& lists, float entry_count);

// Called with each entry as soon as it has been read, before the next.
using EntryRead = std::function<void(float number, const DirectoryEntry& entry)>;

// Reads entries 1 to the count (its whole part) into the lists, handing
// each to `on_entry`: a failure on entry k comes after entries 1 to k - 1
// have been handed on.
void read_entries(FileTable& files, float entry_count, EntryLists& lists,
                  const EntryRead& on_entry);

// The byte that would break the record format inside a field, if any: a
// double quote ends the field early and 0x1A ends the file's data.
bool fits_record_format(std::string_view field);

void append_entry(FileTable& files, const DirectoryEntry& entry);
void delete_directory_file(FileTable& files);

// "4" -> "Four", ..., "6" and "" -> "Default"; anything else unchanged.
std::string delay_text_from_input(std::string_view typed);
// "Four" -> "4", ..., "Six" and "Default" -> "6"; anything else unchanged.
std::string delay_digits_from_delay_text(std::string_view delay_text);

}  // namespace files
