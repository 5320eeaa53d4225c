// A terminal for tests: keys come from a list, and what the program shows,
// its beeps and its hand-overs are recorded. When the keys run out it acts
// like redirected input that has ended: the next key is Ctrl+Break.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "console/terminal.hpp"
#include "screen/key.hpp"
#include "screen/screen.hpp"

namespace testing_support {

// One key per byte; '\r' is Enter.
std::vector<console::Key> keys_of(std::string_view typed);

class ScriptedTerminal final : public console::Terminal {
  public:
    explicit ScriptedTerminal(std::vector<console::Key> keys = {});

    void add_keys(std::string_view typed);
    void add_key(console::Key key) { keys_.push_back(key); }

    void show(const console::Screen& screen, console::CursorShape cursor) override;
    console::Key read_key() override;
    bool take_break_signal() override;
    void discard_typed_ahead() override { ++discards; }
    void beep() override { ++beeps; }
    void suspend(const console::Screen& screen) override;
    void resume(const console::Screen& screen) override;
    std::optional<console::Position> take_cursor_report(ReportWait wait) override;
    bool is_interactive() const override { return interactive; }
    void finish(const console::Screen& screen) override;

    // Runs before each key is handed out, with the number of keys read so
    // far; a test uses it to change the world at a given moment.
    std::function<void(std::size_t keys_read)> before_key;
    // Ctrl+Break arriving as a signal: the next step check or key read sees it.
    void signal_break() { break_signalled_ = true; }

    bool interactive = true;
    // Where the terminal says the cursor is after a hand-over, and how
    // many times the console finds no answer yet before it is there (a
    // wait before the end always gets it).
    std::optional<console::Position> cursor_after_resume;
    int answer_late_by = 0;

    console::Screen last_shown;
    console::CursorShape last_cursor = console::CursorShape::Hidden;
    // What was shown while each key was waited for: element n is the screen
    // before key n (0-based) was read. A test that looks at a key the
    // program never waited for fails on the missing element.
    struct Shown {
        console::Screen screen;
        console::CursorShape cursor;
    };
    std::vector<Shown> shown_before_key;
    const Shown& before_key_number(std::size_t n) const { return shown_before_key.at(n); }
    console::Screen screen_at_suspend;
    console::Screen final_screen;
    int shows = 0;
    int beeps = 0;
    int discards = 0;
    int suspends = 0;
    int resumes = 0;
    int finishes = 0;
    std::size_t keys_read = 0;

  private:
    std::vector<console::Key> keys_;
    bool break_signalled_ = false;
    std::optional<console::Position> report_;
    int asked_early_ = 0;
};

}  // namespace testing_support
