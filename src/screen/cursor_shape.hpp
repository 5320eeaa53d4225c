// How the cursor shows: the console decides it, the screen updater draws it.
#pragma once

namespace console {

enum class CursorShape {
    Hidden,
    Underline,  // the normal cursor: overwrite mode, and while another program runs
    Block,      // the insert cursor
};

}  // namespace console
