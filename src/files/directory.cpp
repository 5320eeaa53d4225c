// The directory file itself: making sure it exists, counting its entries,
// appending one record, deleting it.

#include "files/directory.hpp"

#include <string>

#include "files/file_use.hpp"
#include "files/text_files.hpp"

namespace files {

namespace {

constexpr int kFileNumber = 1;
// Counting stops after this many items, even if more follow.
constexpr int kMostItemsCounted = 1000;
constexpr int kItemsPerEntry = 3;

}  // namespace

void ensure_directory_file(FileTable& files) {
    files.open_for_appending(kDirectoryFileName, kFileNumber);
    files.close(kFileNumber);
}

float count_entries(FileTable& files) {
    files.open_for_reading(kDirectoryFileName, kFileNumber);
    const int items = use_then_close(files, kFileNumber, [&] {
        int total = 0;
        while (total < kMostItemsCounted && !files.at_end(kFileNumber)) {
            files.read_item(kFileNumber);
            ++total;
        }
        return total;
    });
    const float count = static_cast<float>(items) / static_cast<float>(kItemsPerEntry);
    return count >= static_cast<float>(kMostEntries) ? static_cast<float>(kMostEntries) : count;
}

bool fits_record_format(std::string_view field) {
    return field.find_first_of(std::string_view("\"\x1A\0", 3)) == std::string_view::npos;
}

void append_entry(FileTable& files, const DirectoryEntry& entry) {
    // Each field between double quotes, byte for byte, separated by single
    // spaces; nothing inside a field is escaped.
    std::string record;
    record.reserve(entry.name.size() + entry.pager_number.size() + entry.delay_text.size() + 8);
    record += '"';
    record += entry.name;
    record += "\" \"";
    record += entry.pager_number;
    record += "\" \"";
    record += entry.delay_text;
    record += '"';

    files.open_for_appending(kDirectoryFileName, kFileNumber);
    use_then_close(files, kFileNumber, [&] { files.write_line(kFileNumber, record); });
}

void delete_directory_file(FileTable& files) {
    files.delete_file(kDirectoryFileName);
}

}  // namespace files
