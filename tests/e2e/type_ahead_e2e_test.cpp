// Keys a script types before the program has set its terminal's modes:
// the terminal's cooked modes have turned each Enter into a line feed by
// then, and each is Enter still.
#include <gtest/gtest.h>

#include "e2e/expected_screen.hpp"
#include "e2e/one_entry_run.hpp"
#include "e2e/pty_session.hpp"
#include "e2e/run_directory.hpp"

namespace e2e {
namespace {

class TypeAhead : public OneEntryRun {};

TEST_F(TypeAhead, KeysTypedBeforeTheStartKeepTheirEnter) {
    LaunchOptions options;
    options.typed_before_start = "a\rBob Dole\r555-0123\r\r";
    PtySession session(directory, options);
    const ExpectedScreen added =
        ExpectedScreen(at_prompt).entry(2, "Bob Dole", "555-0123", "Default");
    ASSERT_TRUE(session.pump_until([&] {
        return session.screen_rows() == added.rows() && session.cursor() == CursorPosition{22, 22};
    })) << screen_difference(session, added.rows());
    EXPECT_EQ(directory.read_file("DIALDIR.DIR"),
              directory_record("Ann Baker", "555-0134", "Default") +
                  directory_record("Bob Dole", "555-0123", "Default"));
    // Ctrl+J typed now is no Enter: the line editor ignores it.
    session.send("q\n");
    ASSERT_TRUE(session.wait_until_waiting_for_input()) << session.dump();
    EXPECT_FALSE(session.exited());
    session.send("\r");
    ASSERT_TRUE(session.wait_for_exit()) << session.dump();
    EXPECT_EQ(session.exit_code(), 0);
    EXPECT_TRUE(same_modes(session.modes_now(), session.modes_before()));
}

}  // namespace
}  // namespace e2e
