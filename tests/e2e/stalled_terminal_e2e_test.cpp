// A terminal that takes no more output (a stalled link, a stopped
// emulator): the program blocks writing to it, and an ending signal still
// ends it, with the terminal's modes given back.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "e2e/one_entry_run.hpp"
#include "e2e/pty_session.hpp"

namespace e2e {
namespace {

class StalledTerminal : public OneEntryRun {};

TEST_F(StalledTerminal, AnEndingSignalEndsTheProgramWhileNobodyReadsItsOutput) {
    for (const int signal_number : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal_number);
        PtySession session(directory);
        ASSERT_TRUE(session.pump_until([&] { return session.screen_rows() == at_prompt.rows(); }))
            << screen_difference(session, at_prompt.rows());
        // Every resize draws the whole screen again; nothing is read any
        // more, until the terminal's output queue is full.
        const auto deadline = std::chrono::steady_clock::now() + kDeadline;
        for (int n = 0; !session.blocked_writing(); ++n) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the output never stalled";
            session.resize(25 + n % 2 * 5, 80 + n % 2 * 20);
            usleep(2000);
        }
        session.send_signal(signal_number);
        // A hang check: the end comes at once, not after any reading.
        ASSERT_TRUE(session.wait_for_exit_unread(std::chrono::seconds(2)));
        EXPECT_EQ(session.end_signal(), signal_number);
        EXPECT_TRUE(same_modes(session.modes_now(), session.modes_before()))
            << "before: " << describe_modes(session.modes_before())
            << "\nafter:  " << describe_modes(session.modes_now());
    }
}

}  // namespace
}  // namespace e2e
