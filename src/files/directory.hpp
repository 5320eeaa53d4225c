// The dialling directory DIALDIR.DIR: one line per entry holding the quoted
// name, pager number and delay text separated by single spaces; the entry
// count; the listing of the entries; and the two delay tables.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace console {
class Console;
}

namespace files {

class FileTable;

inline constexpr const char* kDirectoryFileName = "DIALDIR.DIR";
inline constexpr int kMostEntries = 13;

// Where an entry is shown: entry n on row n + 6, its number in colour 15
// from column 4 (the digits under the "#" heading), its fields in colour 13.
inline constexpr int kFirstEntryRow = 7;
inline constexpr int kEntryNumberColumn = 4;
inline constexpr int kNameColumn = 8;
inline constexpr int kPagerNumberColumn = 27;
inline constexpr int kDelayTextColumn = 45;
inline constexpr int kEntryNumberColour = 15;
inline constexpr int kEntryFieldColour = 13;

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

// Sizes the lists to the count rounded half to even ("Subscript out of
// range" below 1), then reads the entries and writes entry i on row i + 6.
void load_and_list_entries(FileTable& files, console::Console& console, float entry_count,
                           EntryLists& lists);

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
