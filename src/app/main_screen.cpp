#include "app/main_screen.hpp"

#include <string>

#include "commands/entry_rows.hpp"
#include "console/console.hpp"

namespace app {

// The banner keeps the version the screen shows; the build stops here when
// the project's version moves away from it, so that the two change together.
static_assert(kVersionText == TONEQUIL_VERSION,
              "the banner's version differs from the project's version in CMakeLists.txt");

namespace {

using console::Console;

// Code page 437 single-line frame characters.
constexpr char kHorizontal = '\xC4';
constexpr char kVertical = '\xB3';
constexpr char kTopLeft = '\xDA';
constexpr char kTopRight = '\xBF';
constexpr char kBottomLeft = '\xC0';
constexpr char kBottomRight = '\xD9';
constexpr char kJunctionRight = '\xC3';
constexpr char kJunctionLeft = '\xB4';
constexpr char kJunctionDown = '\xC2';
constexpr char kJunctionUp = '\xC1';
constexpr char kCrossing = '\xC5';

constexpr int kFrameColour = 8;
constexpr int kBannerColour = 11;
constexpr int kHeadingColour = 9;
constexpr int kPanelTitleColour = 5;
constexpr int kMenuBracketColour = 1;
constexpr int kMenuKeyColour = 9;
constexpr int kMenuWordColour = 3;

constexpr std::string_view kCredits =
    "Keeps your pager contacts and pages them through the VOXIMARK dialler";

void write_at(Console& console, int row, int column, std::string_view text) {
    console.position_cursor(row, column);
    console.print_text(text);
}

// A char has no terminating zero behind it, so the view is given its length of 1 explicitly.
void write_at(Console& console, int row, int column, char c) {
    write_at(console, row, column, std::string_view(&c, 1));
}

// A whole border line from column 1: a blank, a corner, 75 lines, a corner.
void draw_border(Console& console, int row, char left, char right) {
    // The blank takes column 1, the left corner column 2, the lines columns 3 to 77 and the right
    // corner column 78. The other frame parts use 2 and 78 to match.
    write_at(console, row, 1, std::string(" ") + left + std::string(75, kHorizontal) + right);
}

void draw_menu_line(Console& console, int row, char key, std::string_view rest) {
    console.position_cursor(row, commands::kPanelColumn);
    console.set_colour(kMenuBracketColour);
    console.print_text("(");
    console.set_colour(kMenuKeyColour);
    console.print_text(std::string_view(&key, 1));
    console.set_colour(kMenuBracketColour);
    console.print_text(")");
    console.set_colour(kMenuWordColour);
    console.print_text(rest);
}

// The whole borders must come first: the junctions then replace the corners of rows 4 and 21 and
// open the divider at column 60. The underline of row 6 must likewise follow the loop over rows 5
// to 20, or the verticals would overwrite its junction and crossing.
void draw_frame(Console& console) {
    console.set_colour(kFrameColour);
    draw_border(console, 1, kTopLeft, kTopRight);
    draw_border(console, 4, kTopLeft, kTopRight);
    draw_border(console, 21, kBottomLeft, kBottomRight);
    draw_border(console, 23, kBottomLeft, kBottomRight);
    write_at(console, 4, 2, kJunctionRight);
    write_at(console, 4, 60, kJunctionDown);
    write_at(console, 4, 78, kJunctionLeft);
    write_at(console, 21, 2, kJunctionRight);
    write_at(console, 21, 60, kJunctionUp);
    write_at(console, 21, 78, kJunctionLeft);

    for (int row : {2, 3, 22}) {
        write_at(console, row, 2, kVertical);
        write_at(console, row, 78, kVertical);
    }
    for (int row = 5; row <= 20; ++row) {
        write_at(console, row, 2, kVertical);
        write_at(console, row, 60, kVertical);
        write_at(console, row, 78, kVertical);
    }
    // The entries panel's underline crosses the divider; the right panel's
    // separators meet the vertical lines without junctions.
    write_at(console, 6, 2,
             std::string(1, kJunctionRight) + std::string(57, kHorizontal) + kCrossing);
    // 17 characters from column 61 end at 77, just short of the right border.
    for (int row : {6, 14, 16}) write_at(console, row, 61, std::string(17, kHorizontal));
}

}  // namespace

void draw_main_screen(Console& console) {
    draw_frame(console);

    console.set_colour(kBannerColour);
    write_at(console, 2, 4,
             std::string("Tonequil Pager Dialling Directory   Version ") +
                 std::string(kVersionText) + "   Released " + std::string(kReleaseDateText));
    write_at(console, 3, 7, kCredits);

    console.set_colour(kHeadingColour);
    write_at(console, 5, 5, "#");
    // Each heading stands above its field of the entry rows.
    write_at(console, 5, commands::kNameColumn, "Person's Name");
    write_at(console, 5, commands::kPagerNumberColumn, "Pager Number");
    write_at(console, 5, commands::kDelayTextColumn, "Delay Time");
    console.set_colour(kPanelTitleColour);
    write_at(console, 5, 63, "Functions");
    write_at(console, 15, 63, "Configuration");

    draw_menu_line(console, 7, 'A', "dd an Entry");
    draw_menu_line(console, 8, 'P', "age an Entry");
    draw_menu_line(console, 9, 'D', "el Entries");
    draw_menu_line(console, 10, 'H', "elp Fuctions");
    draw_menu_line(console, 11, 'Q', "uit Program");
}

}  // namespace app
