#include "commands/entry_rows.hpp"

#include <optional>

namespace commands {

namespace {

using console::LineEnd;

constexpr int kLabelColour = 3;
constexpr int kValueColour = 9;

}  // namespace

void show_configuration(console::Console& console, const files::Configuration& configuration) {
    console.position_cursor(17, kPanelColumn);
    console.set_colour(kLabelColour);
    console.print_text("Your Phone:", LineEnd::Yes);

    console.position_cursor(18, kPanelColumn);
    console.set_colour(kValueColour);
    // From column 62 to 80 there are 19 cells. With the leading space, a number of up to 18
    // characters stays here; the console starts a longer one on the next row in column 1.
    console.print_text(" " + configuration.own_phone_number, LineEnd::Yes);

    console.position_cursor(19, kPanelColumn);
    console.set_colour(kLabelColour);
    console.print_text("Com Port: ");
    console.set_colour(kValueColour);
    console.print_text(configuration.com_port, LineEnd::Yes);
}

namespace {

// Lets `size` size the lists, then `read` hand each entry to the row
// writer: each row follows the one before, as the line end after the delay
// text moves the cursor down.
template <typename Size, typename Read>
void list_entries(console::Console& console, float entry_count, Size&& size, Read&& read) {
    // A count of 0 leaves the lists at their present size, but the read step below still runs.
    if (entry_count != 0.0F) size();
    // Only the row is set; the writer gives the column before each field, so the column left here
    // does not matter.
    console.position_cursor(kFirstEntryRow, std::nullopt);
    read([&](float number, const files::DirectoryEntry& entry) {
        console.position_cursor(std::nullopt, kEntryNumberColumn);
        console.set_colour(kEntryNumberColour);
        console.print_number(number);
        console.set_colour(kEntryFieldColour);
        console.position_cursor(std::nullopt, kNameColumn);
        console.print_text(entry.name);
        console.position_cursor(std::nullopt, kPagerNumberColumn);
        console.print_text(entry.pager_number);
        console.position_cursor(std::nullopt, kDelayTextColumn);
        console.print_text(entry.delay_text, LineEnd::Yes);
    });
}

}  // namespace

void load_and_list_entries(files::FileTable& files, console::Console& console, float entry_count,
                           files::EntryLists& lists) {
    list_entries(
        console, entry_count, [&] { files::size_entry_lists(lists, entry_count); },
        [&](const files::EntryRead& show) {
            files::read_entries(files, entry_count, lists, show);
        });
}

void list_entries_at_start(files::DirectoryAtStart& directory, console::Console& console,
                           float entry_count, files::EntryLists& lists) {
    list_entries(
        console, entry_count, [&] { directory.size_lists(lists, entry_count); },
        [&](const files::EntryRead& show) { directory.list_entries(entry_count, lists, show); });
}

void show_new_entry(console::Console& console, float number, const files::DirectoryEntry& entry) {
    // Entry 1 goes to row 7 and entry 13 to row 19. The cast drops a fraction, so 3.5 shares row 9
    // with 3.
    const int row = kFirstEntryRow + static_cast<int>(number) - 1;
    console.set_colour(kEntryNumberColour);
    console.position_cursor(row, kEntryNumberColumn);
    console.print_number(number, LineEnd::Yes);
    console.set_colour(kEntryFieldColour);
    // The line end after the previous field moved the cursor off this row, so the row is given
    // again with each column.
    console.position_cursor(row, kNameColumn);
    console.print_text(entry.name, LineEnd::Yes);
    console.position_cursor(row, kPagerNumberColumn);
    console.print_text(entry.pager_number, LineEnd::Yes);
    console.position_cursor(row, kDelayTextColumn);
    console.print_text(entry.delay_text, LineEnd::Yes);
}

}  // namespace commands
