// Started with its standard input, output or error output closed, the
// program runs as with input at its end and output nobody reads: it ends
// through Ctrl+Break's way out (or by the keys it was given) instead of
// waiting on a pipe of its own.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "e2e/plain_run.hpp"
#include "e2e/pty_session.hpp"
#include "e2e/run_directory.hpp"

namespace {

using e2e::PlainRun;
using e2e::PlainRunOptions;

TEST(ClosedDescriptors, TheProgramEndsAsWithInputAtItsEnd) {
    struct Case {
        const char* what;
        std::optional<std::string> keys;
        bool output_closed;
        bool error_output_closed;
    };
    const Case cases[] = {
        {"input closed", std::nullopt, false, false},
        {"output closed, quit typed", "q\r", true, false},
        {"error output closed, quit typed", "q\r", false, true},
        {"input and error output closed", std::nullopt, false, true},
        {"all three closed", std::nullopt, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        e2e::ScratchDirectory directory;
        directory.write_file("TONEQUIL.CFG", e2e::kConfiguration);
        PlainRunOptions options;
        options.directory = directory.path();
        options.keys = c.keys;
        options.output_closed = c.output_closed;
        options.error_output_closed = c.error_output_closed;
        PlainRun run(options);
        EXPECT_EQ(run.wait(), std::optional<int>(0)) << "ended normally, not hung";
        EXPECT_TRUE(directory.has_file("DIALDIR.DIR")) << "start-up ran";
        if (!c.output_closed) {
            EXPECT_NE(run.output().find("Tonequil Pager Dialling Directory"), std::string::npos)
                << "the final screen was printed";
        }
    }
}

}  // namespace
