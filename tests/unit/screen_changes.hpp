// Random screens for the screen updater's tests.
#pragma once

#include <cstdint>
#include <random>

#include "console/terminal.hpp"
#include "screen/screen.hpp"

namespace testing_support {

// A deterministic stream of screen changes of the kinds the console makes:
// text runs in random colours, blanked stretches, whole blank rows in
// another background, scrolls and cursor moves.
class ScreenChanges {
  public:
    explicit ScreenChanges(unsigned seed) : random_(seed) {}

    void change(console::Screen& screen) {
        switch (pick(0, 9)) {
            case 0:
            case 1:
            case 2:
            case 3: {  // a run of text, sometimes up to column 80
                const int row = pick(1, console::kRows);
                int column = pick(1, console::kColumns);
                const console::Attribute a = attribute();
                for (int n = pick(1, 30); n > 0 && column <= console::kColumns; --n, ++column)
                    screen.cell(row, column) =
                        console::Cell{static_cast<std::uint8_t>(pick(0, 255)), a};
                break;
            }
            case 4: {  // blanks in one background, as the prompt line is blanked
                const int row = pick(1, console::kRows);
                const int first = pick(1, console::kColumns);
                const int last = pick(first, console::kColumns);
                const console::Attribute a =
                    console::make_attribute(pick(0, 15), pick(0, 1) * pick(0, 7));
                for (int column = first; column <= last; ++column)
                    screen.cell(row, column) = console::Cell{' ', a};
                break;
            }
            case 5: {
                const int row = pick(1, console::kRows);
                console::blank_rows(screen, row, row, console::make_attribute(7, pick(0, 7)));
                break;
            }
            case 6:
            case 7: {
                for (int n = pick(1, 3); n > 0; --n)
                    console::scroll_rows(screen,
                                         console::make_attribute(7, pick(0, 3) == 0 ? 1 : 0));
                break;
            }
            default:
                screen.cursor =
                    console::Position{pick(1, console::kRows), pick(1, console::kFullColumn)};
                break;
        }
    }

    console::CursorShape shape() { return static_cast<console::CursorShape>(pick(0, 2)); }

  private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    console::Attribute attribute() {
        return console::make_attribute(pick(0, 31), pick(0, 3) == 0 ? pick(1, 7) : 0);
    }
    std::mt19937 random_;
};

}  // namespace testing_support
