// The main screen as the program draws it at start-up, before the
// configuration panel and the prompt are filled in: what both the flow
// tests and the end-to-end tests start their expected screens from.
#pragma once

#include <array>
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

}  // namespace testing_support
