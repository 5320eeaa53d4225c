// The entry rows and the configuration panel of the main screen: where an
// entry and the two configuration values are shown, and in which colours.
#pragma once

#include "console/console.hpp"
#include "directory/configuration.hpp"
#include "directory/directory.hpp"
#include "files/text_files.hpp"

namespace commands {

// Entry n on row n + 6, its number in colour 15 from column 4 (the digits
// under the "#" heading), its fields in colour 13.
inline constexpr int kFirstEntryRow = 7;
inline constexpr int kEntryNumberColumn = 4;
inline constexpr int kNameColumn = 8;
inline constexpr int kPagerNumberColumn = 27;
inline constexpr int kDelayTextColumn = 45;
inline constexpr int kEntryNumberColour = 15;
inline constexpr int kEntryFieldColour = 13;

// The right panel's lines, the menu's and the configuration's, start here.
inline constexpr int kPanelColumn = 62;

// Writes the labels and values into the configuration panel.
void show_configuration(console::Console& console, const files::Configuration& configuration);

// Sizes the lists to the count (when it is not 0), then reads the entries
// and writes entry i on row i + 6 as it is read, each below the last.
void load_and_list_entries(files::FileTable& files, console::Console& console, float entry_count,
                           files::EntryLists& lists);
// The same for the entries start-up has read.
void list_entries_at_start(files::DirectoryAtStart& directory, console::Console& console,
                           float entry_count, files::EntryLists& lists);

// The row of an entry just added, each field ended by a line end.
void show_new_entry(console::Console& console, float number, const files::DirectoryEntry& entry);

}  // namespace commands
