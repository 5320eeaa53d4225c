// A run with the configuration and one entry, and the main screen the
// program shows for it at the command prompt: where the tests of how the
// program meets its terminal start.
#pragma once

#include <gtest/gtest.h>

#include "e2e/expected_screen.hpp"
#include "e2e/pty_session.hpp"
#include "e2e/run_directory.hpp"

namespace e2e {

class OneEntryRun : public ::testing::Test {
  protected:
    void SetUp() override {
        directory.write_file("TONEQUIL.CFG", kConfiguration);
        directory.write_file("DIALDIR.DIR", directory_record("Ann Baker", "555-0134", "Default"));
    }

    ScratchDirectory directory;
    const ExpectedScreen at_prompt =
        ExpectedScreen::main_screen().entry(1, "Ann Baker", "555-0134", "Default");
};

}  // namespace e2e
