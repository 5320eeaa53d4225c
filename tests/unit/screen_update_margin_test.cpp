// Moves that real terminals clamp: a cursor move down that starts inside
// the scroll region (rows 1 to 24) stops at row 24 on xterm and tmux, so
// whatever is drawn on row 25 from above must be reached by position.
#include <gtest/gtest.h>

#include <string>

#include "screen/screen.hpp"
#include "unit/vterm_emulator.hpp"
#include "vt/screen_update.hpp"

namespace {

using console::Cell;
using console::CursorShape;
using console::Screen;
using vt::ScreenUpdater;
using vt::TerminalSize;

TEST(ScreenUpdateMargin, Row25IsReachedFromTheRegionByPositionOnly) {
    struct Case {
        const char* what;
        int from_row;
        int to_row;
        bool needs_position;
    };
    const Case cases[] = {
        {"from row 24 to row 25", 24, 25, true},
        {"from row 20 to row 25", 20, 25, true},
        {"from row 20 to row 24", 20, 24, false},
        {"from row 25 to row 24", 25, 24, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenUpdater updater;
        testing_support::Emulator terminal(TerminalSize{25, 80});
        Screen screen;
        screen.cursor = console::Position{c.from_row, 1};
        std::string bytes;
        updater.update(screen, CursorShape::Underline, TerminalSize{25, 80}, bytes);
        terminal.feed(bytes);

        // The function-key line's first field, then the cursor back where
        // it was, as the line editor does on Ctrl+T.
        screen.cell(c.to_row, 1) = Cell{'1', console::kNormalAttribute};
        bytes.clear();
        updater.update(screen, CursorShape::Underline, TerminalSize{25, 80}, bytes);
        const std::string position = "\x1b[" + std::to_string(c.to_row) + "H";
        const std::string position_with_column = "\x1b[" + std::to_string(c.to_row) + ";1H";
        const bool positioned = bytes.find(position) != std::string::npos ||
                                bytes.find(position_with_column) != std::string::npos;
        if (c.needs_position) {
            EXPECT_TRUE(positioned) << testing::PrintToString(bytes);
        }
        // Whichever way it moved, the emulator shows the model.
        terminal.feed(bytes);
        EXPECT_EQ(terminal.mismatch_with(screen), "");
    }
}

}  // namespace
