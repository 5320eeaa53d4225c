// tmux, a second real terminal emulator beside libvterm: a private tmux
// server (its own socket in a directory of its own, no configuration
// file) with one detached window of a fixed size and no status line, a
// shell command started in it, keys sent as the bytes a terminal sends,
// and the pane read back cell by cell, glyph and colour, through
// `capture-pane -e`. Rows and columns are 1-based, as the program counts
// them.
//
// It knows nothing of the program's own code: the end-to-end tests run the
// built program in it as a user runs it inside tmux.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testing_support {

// A cell's colour as the PC colour number (0 to 15) of the palette entry
// tmux holds for it; -1 for the terminal's default colour, -2 for any
// other colour.
inline constexpr int kDefaultColour = -1;
inline constexpr int kOtherColour = -2;
// tmux reports nothing past the last cell a line was written to (cells
// that were only erased, in whatever colour): their colours are unknown.
inline constexpr int kUnreportedColour = -3;

struct PaneCell {
    char32_t glyph = U' ';
    int foreground = kUnreportedColour;
    int background = kUnreportedColour;
    bool blink = false;
    friend bool operator==(const PaneCell&, const PaneCell&) = default;
};

// The cells of `capture-pane -p -e -N` output: one line per row, SGR
// sequences for the colours and attributes (their state carrying over from
// row to row), SO and SI around the cells drawn in the line-drawing set,
// whose letters are shown as the glyphs tmux draws for them.
std::vector<std::vector<PaneCell>> parse_pane_capture(std::string_view captured, int rows,
                                                      int columns);

struct TmuxOptions {
    int rows = 25;
    int columns = 80;
    // tmux's default-terminal: the TERM of the programs in its panes.
    std::string default_terminal = "tmux-256color";
    // The whole environment tmux starts with, which its panes inherit
    // (tmux adds TERM, TMUX and TMUX_PANE).
    std::vector<std::pair<std::string, std::string>> environment;
    // The pane runs /bin/sh -c `script` `arguments`... in `directory`.
    std::filesystem::path directory;
    std::string script;
    std::vector<std::string> arguments;
};

class TmuxScreen {
  public:
    explicit TmuxScreen(const TmuxOptions& options);
    ~TmuxScreen();
    TmuxScreen(const TmuxScreen&) = delete;
    TmuxScreen& operator=(const TmuxScreen&) = delete;

    // Keys, as the bytes a terminal sends for them.
    void send(std::string_view bytes);

    // Reads the pane again: its cells, the cursor and the command running
    // in the foreground. False when tmux could not be asked.
    bool capture();
    // Captures until `done` holds for the captured pane or the time is up;
    // true when it holds.
    bool capture_until(const std::function<bool()>& done, std::chrono::milliseconds limit);

    // The pane's command has ended, and with it the window, the session and
    // the server; false when the time is up first.
    bool wait_for_end(std::chrono::milliseconds limit) const;

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    // From the last capture. A row as UTF-8 text without trailing blanks.
    std::string row_text(int row) const;
    std::vector<std::string> screen_rows() const;
    PaneCell cell(int row, int column) const;
    int cursor_row() const { return cursor_row_; }
    int cursor_column() const { return cursor_column_; }
    bool cursor_visible() const { return cursor_visible_; }
    // The name of the pane's foreground process, as tmux sees it.
    const std::string& foreground_command() const { return foreground_command_; }

    // The pane as numbered rows, each cell's background, the cursor and the
    // raw capture, for failure messages.
    std::string dump() const;

  private:
    // Runs tmux on the server's socket; its standard output, or an
    // exception when it fails.
    std::string run(const std::vector<std::string>& arguments) const;

    int rows_;
    int columns_;
    std::filesystem::path socket_directory_;
    std::filesystem::path socket_;
    std::vector<std::string> environment_;
    std::vector<std::vector<PaneCell>> cells_;
    std::string captured_;
    int cursor_row_ = 0;
    int cursor_column_ = 0;
    bool cursor_visible_ = false;
    std::string foreground_command_;
};

}  // namespace testing_support
