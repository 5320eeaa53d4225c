// Loading the entries into the three lists and writing them into the entry
// rows, entry i on row i + 6.

#include <cmath>

#include "console/console.hpp"
#include "console/run_error.hpp"
#include "files/directory.hpp"
#include "files/file_use.hpp"
#include "files/text_files.hpp"

namespace files {

namespace {

constexpr int kFileNumber = 1;

// The nearest whole number, a half going to the even neighbour, whatever
// rounding mode the floating-point unit is in.
float round_half_to_even(float value) {
    const float below = std::floor(value);
    const float fraction = value - below;
    if (fraction < 0.5F) return below;
    if (fraction > 0.5F) return below + 1.0F;
    return std::fmod(below, 2.0F) == 0.0F ? below : below + 1.0F;
}

// Makes room for entries 1 to `size`, replacing the lists there were.
void size_lists(EntryLists& lists, float entry_count) {
    const float size = round_half_to_even(entry_count);
    if (!(size >= 1.0F)) throw console::RunError{console::ErrorNumber::SubscriptOutOfRange};
    // Index 0 is there but unused, so that entry i is element i.
    const auto elements = static_cast<std::size_t>(size) + 1;
    lists.names.assign(elements, {});
    lists.pager_numbers.assign(elements, {});
    lists.delay_texts.assign(elements, {});
}

std::string& element(std::vector<std::string>& list, float index) {
    const auto i = static_cast<std::size_t>(index);
    if (i >= list.size()) throw console::RunError{console::ErrorNumber::SubscriptOutOfRange};
    return list[i];
}

}  // namespace

void load_and_list_entries(FileTable& files, console::Console& console, float entry_count,
                           EntryLists& lists) {
    using console::LineEnd;
    if (entry_count != 0.0F) size_lists(lists, entry_count);
    console.position_cursor(kFirstEntryRow, std::nullopt);

    files.open_for_reading(kDirectoryFileName, kFileNumber);
    use_then_close(files, kFileNumber, [&] {
        // A fractional count lists its whole part: the comparison is exact.
        for (float i = 1.0F; i <= entry_count; i += 1.0F) {
            std::string& name = element(lists.names, i);
            std::string& pager_number = element(lists.pager_numbers, i);
            std::string& delay_text = element(lists.delay_texts, i);
            name = files.read_item(kFileNumber);
            pager_number = files.read_item(kFileNumber);
            delay_text = files.read_item(kFileNumber);

            console.position_cursor(std::nullopt, kEntryNumberColumn);
            console.set_colour(kEntryNumberColour);
            console.print_number(i);
            console.set_colour(kEntryFieldColour);
            console.position_cursor(std::nullopt, kNameColumn);
            console.print_text(name);
            console.position_cursor(std::nullopt, kPagerNumberColumn);
            console.print_text(pager_number);
            console.position_cursor(std::nullopt, kDelayTextColumn);
            console.print_text(delay_text, LineEnd::Yes);
        }
    });
}

}  // namespace files
