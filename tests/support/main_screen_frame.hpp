// The main screen as the program draws it at start-up, before the
// configuration panel and the prompt are filled in, and the colour of each
// of its pieces: what both the flow tests and the end-to-end tests start
// their expected screens from.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace testing_support {

// Holds the 25 screen rows from top to bottom as UTF-8 text, where element n is row n + 1: the
// prompt line, row 22, is element 21. A framed row is 78 columns wide: a blank, a border, 75
// columns inside and a border. Box characters take three bytes each, so a row's size() is not its
// width, and a column cannot be used as a byte index. Elements 6 to 19 leave the entries panel
// blank, elements 16 to 19 do the same for the configuration, and the last two rows, below the
// frame, are empty.
inline constexpr std::array<std::string_view, 25> kMainScreenFrame = {
    " ┌───────────────────────────────────────────────────────────────────────────┐",
    " │ Tonequil Pager Dialling Directory   Version 1.00   Released 01/04/94      │",
    " │    Keeps your pager contacts and pages them through the VOXIMARK dialler  │",
    " ├─────────────────────────────────────────────────────────┬─────────────────┤",
    " │  #  Person's Name      Pager Number      Delay Time     │  Functions      │",
    " ├─────────────────────────────────────────────────────────┼─────────────────│",
    " │                                                         │ (A)dd an Entry  │",
    " │                                                         │ (P)age an Entry │",
    " │                                                         │ (D)el Entries   │",
    " │                                                         │ (H)elp Fuctions │",
    " │                                                         │ (Q)uit Program  │",
    " │                                                         │                 │",
    " │                                                         │                 │",
    " │                                                         │─────────────────│",
    " │                                                         │  Configuration  │",
    " │                                                         │─────────────────│",
    " │                                                         │                 │",
    " │                                                         │                 │",
    " │                                                         │                 │",
    " │                                                         │                 │",
    " ├─────────────────────────────────────────────────────────┴─────────────────┤",
    " │                                                                           │",
    " └───────────────────────────────────────────────────────────────────────────┘",
    "",
    "",
};

// One cell of a piece of the screen, and its foreground; the background is
// black everywhere.
struct PieceColour {
    const char* piece;
    int row;
    int column;
    int colour;
};
using PieceColours = std::span<const PieceColour>;

// The main screen waiting at the command prompt, the configuration shown.
inline constexpr PieceColour kMainScreenColours[] = {
    {"frame top left", 1, 2, 8},
    {"frame top", 1, 40, 8},
    {"frame junction", 4, 60, 8},
    {"entries underline crossing", 6, 60, 8},
    {"right panel row 6 end", 6, 78, 8},
    {"right panel separator", 14, 61, 8},
    {"frame left side", 12, 2, 8},
    {"frame bottom junction", 21, 60, 8},
    {"frame bottom", 23, 40, 8},
    {"frame bottom right", 23, 78, 8},
    {"title banner", 2, 4, 11},
    {"credits line", 3, 7, 11},
    {"heading #", 5, 5, 9},
    {"heading name", 5, 8, 9},
    {"heading pager", 5, 27, 9},
    {"heading delay", 5, 45, 9},
    {"panel title Functions", 5, 63, 5},
    {"panel title Configuration", 15, 63, 5},
    {"menu (", 7, 62, 1},
    {"menu key A", 7, 63, 9},
    {"menu )", 7, 64, 1},
    {"menu rest", 7, 65, 3},
    {"menu key Q", 11, 63, 9},
    {"menu rest of Quit", 11, 75, 3},
    {"label Your Phone", 17, 62, 3},
    {"phone value", 18, 63, 9},
    {"label Com Port", 19, 62, 3},
    {"COM port value", 19, 72, 9},
    {"command prompt start", 22, 4, 11},
    {"command prompt end", 22, 20, 11},
};

// Entry 1's row: its number and its three fields.
inline constexpr PieceColour kFirstEntryColours[] = {
    {"entry number 1", 7, 5, 15},
    {"name", 7, 8, 13},
    {"pager number", 7, 27, 13},
    {"delay text", 7, 45, 13},
};

}  // namespace testing_support
