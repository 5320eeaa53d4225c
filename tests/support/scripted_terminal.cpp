/*
 * Hands out listed keys in order and copies the screens it is given, so that a test can look at
 * them afterwards. A resume loads the cursor report, which take_cursor_report() then gives out
 * once.
 */
#include "support/scripted_terminal.hpp"

#include <utility>

namespace testing_support {

std::vector<console::Key> keys_of(std::string_view typed) {
    std::vector<console::Key> keys;
    for (char c : typed) keys.push_back(console::Key::of_byte(static_cast<std::uint8_t>(c)));
    return keys;
}

ScriptedTerminal::ScriptedTerminal(std::vector<console::Key> keys) : keys_(std::move(keys)) {}

void ScriptedTerminal::add_keys(std::string_view typed) {
    for (const console::Key& key : keys_of(typed)) keys_.push_back(key);
}

void ScriptedTerminal::show(const console::Screen& screen, console::CursorShape cursor) {
    last_shown = screen;
    last_cursor = cursor;
    ++shows;
}

console::Key ScriptedTerminal::read_key() {
    // A Break does not advance keys_read, so the next read waits for the same key number; the size
    // test keeps the first screen recorded for it.
    if (shown_before_key.size() == keys_read) shown_before_key.push_back({last_shown, last_cursor});
    if (before_key) before_key(keys_read);
    // Checked after the hook, so a break signalled there takes effect at once and uses up no key.
    if (break_signalled_) {
        break_signalled_ = false;
        return console::Key::named(console::KeyName::Break);
    }
    if (keys_read >= keys_.size()) return console::Key::named(console::KeyName::Break);
    return keys_[keys_read++];
}

bool ScriptedTerminal::take_break_signal() {
    const bool signalled = break_signalled_;
    break_signalled_ = false;
    return signalled;
}

void ScriptedTerminal::suspend(const console::Screen& screen) {
    screen_at_suspend = screen;
    ++suspends;
}

void ScriptedTerminal::resume(const console::Screen&) {
    ++resumes;
    report_ = cursor_after_resume;
    asked_early_ = 0;
}

std::optional<console::Position> ScriptedTerminal::take_cursor_report(ReportWait wait) {
    // With answer_late_by at 2, two calls that do not wait get nothing and the third gets the
    // report; a waiting call skips the delay.
    if (wait == ReportWait::No && asked_early_ < answer_late_by) {
        ++asked_early_;
        return std::nullopt;
    }
    return std::exchange(report_, std::nullopt);
}

void ScriptedTerminal::finish(const console::Screen& screen) {
    final_screen = screen;
    ++finishes;
}

}  // namespace testing_support
