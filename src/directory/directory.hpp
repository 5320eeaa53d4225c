// The dialling directory DIALDIR.DIR: one line per entry holding the quoted
// name, pager number and delay text separated by single spaces; the entry
// count; reading the entries; and the two delay tables.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "values/run_error.hpp"

namespace files {

class FileTable;

inline constexpr const char* kDirectoryFileName = "DIALDIR.DIR";
inline constexpr int kMostEntries = 13;
// An entry is three items in file order: name, pager number, delay text.
inline constexpr int kItemsPerEntry = 3;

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

// Called with each entry as soon as it has been read, before the next.
using EntryRead = std::function<void(float number, const DirectoryEntry& entry)>;

// The next entry's three values from the file open as file number 1:
// each item read as read item reads it. With EndOfData::Ends, nothing when
// the end-of-file test before one of its items is true; with
// EndOfData::IsAnError such an item is "Input past end of file".
enum class EndOfData { Ends, IsAnError };
std::optional<DirectoryEntry> read_entry(FileTable& files, EndOfData end);

// What start-up reads of DIALDIR.DIR, in one open under the lock that Add
// and Delete all take, so that a copy changing the file meanwhile is seen
// wholly or not at all: the file is created empty when missing (and made
// durable with its directory entry), its items are counted and the
// entries kept for the listing.
class DirectoryAtStart {
  public:
    // The failures to open or create the file are run-time errors here;
    // one met while counting comes with the entry count.
    static DirectoryAtStart read();

    // Items in the file divided by 3, not rounded (at most 1000 items
    // read), and exactly 13 when that is 13 or more.
    float entry_count() const;

    // size_entry_lists, with what was seen of the file's line ends noted
    // in its error.
    void size_lists(EntryLists& lists, float entry_count) const;

    // Entries 1 to the count (its whole part) into the lists, as
    // read_entries reads them from the file. The values move to the lists:
    // a second listing finds them empty.
    void list_entries(float entry_count, EntryLists& lists, const EntryRead& on_entry);

    // The data read holds a LF without its CR between records, which ran
    // the records on either side together.
    bool bare_line_feeds_between_records() const { return bare_line_feeds_between_records_; }

  private:
    std::optional<DirectoryEntry> entry(std::size_t& next_value);

    int items_ = 0;
    // The values of the items an entry listing can reach, in file order.
    std::vector<std::string> values_;
    std::optional<values::RunError> counting_error_;
    bool bare_line_feeds_ = false;
    bool bare_line_feeds_between_records_ = false;
};

// Makes room in the lists for entries 1 to the count rounded half to even,
// replacing what they held; "Subscript out of range" below 1.
void size_entry_lists(EntryLists& lists, float entry_count);

// Reads entries 1 to the count (its whole part) into the lists, handing
// each to `on_entry`: a failure on entry k comes after entries 1 to k - 1
// have been handed on.
void read_entries(FileTable& files, float entry_count, EntryLists& lists,
                  const EntryRead& on_entry);

// The byte that would break the record format inside a field, if any: a
// double quote ends the field early and 0x1A ends the file's data.
bool fits_record_format(std::string_view field);

// Appends the entry's record under the file's lock, after counting the
// entries again there: a directory that holds 13 entries by that count is
// not added to, and the count tells the caller (the count before the
// append otherwise). An append the next start would not read back (the
// data ends at a 0x1A before the end of the file, or inside a quote that
// is never closed) is a run-time error that names the byte to mend;
// nothing is written then.
struct AppendResult {
    bool appended = false;
    float entry_count = 0.0F;  // counted under the lock, before the append
};
AppendResult append_entry(FileTable& files, const DirectoryEntry& entry);
void delete_directory_file(FileTable& files);

// "4" -> "Four", ..., "6" and "" -> "Default"; anything else unchanged.
std::string delay_text_from_input(std::string_view typed);
// "Four" -> "4", ..., "Six" and "Default" -> "6"; anything else unchanged.
std::string delay_digits_from_delay_text(std::string_view delay_text);

}  // namespace files
