// What a test expects the emulated screen to show, built from the main
// screen as the program draws it at start-up and changed where the test's
// steps change it, so each test states only its own differences.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace e2e {

class PtySession;

class ExpectedScreen {
  public:
    // The main screen at the command prompt: frame, headings, menu, the
    // configuration panel with these values, no entries, and
    // "Tonequil Command: " on the prompt line.
    static ExpectedScreen main_screen(std::string_view phone = "555-0100",
                                      std::string_view com_port = "COM2");

    // Writes UTF-8 text from a 1-based row and column over what is there.
    ExpectedScreen& put(int row, int column, std::string_view text);
    // The prompt line (columns 4 to 77 of row 22) blank, then `text` on it.
    ExpectedScreen& prompt(std::string_view text);
    // Entry `number` on its row as the listing writes it.
    ExpectedScreen& entry(int number, std::string_view name, std::string_view pager,
                          std::string_view delay);
    // The configuration panel with its heading only, as after a failed read.
    ExpectedScreen& without_configuration();

    // The first `count` rows as text without trailing blanks.
    std::vector<std::string> rows(int count = 25) const;

  private:
    std::vector<std::u32string> rows_;
};

// The rows that differ, as "row N: expected ... / shown ...", followed by
// the whole emulated screen; empty when they all match.
std::string screen_difference(const PtySession& session, const std::vector<std::string>& expected);
// The same for the rows another emulator shows, followed by its `dump`.
std::string screen_difference(const std::vector<std::string>& shown,
                              const std::vector<std::string>& expected, const std::string& dump);

}  // namespace e2e
