// The help screen's text as the program shows it in the entries panel:
// one row each from row 7 to row 20, starting in column 4, each written
// over a blanked stretch of 54 columns.
#pragma once

#include <array>
#include <string_view>

namespace testing_support {

inline constexpr std::array<std::string_view, 14> kHelpRows = {
    "                   Help on Tonequil",
    "                   -----------------",
    " Add An Entry:  this feature is quite easy to use and",
    " it's function is to add pager number listings to the ",
    " dialing directory (Maximum Entries: 13). ",
    " ",
    " Page An Entry:  this feature will page the entry that",
    " you previously stored.  When P is entered that the",
    " Tonequil command line, it will ask you for an entry",
    " to page.  Just type the entry number of the person",
    " that you want to page.",
    " ",
    " Delete Entries:  this feature will delete all the",
    " entries currently stored.",
};

}  // namespace testing_support
