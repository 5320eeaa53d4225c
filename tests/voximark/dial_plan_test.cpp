// How long each dial command may take.

#include "voximark/dial_plan.hpp"

#include <gtest/gtest.h>

namespace voximark {
namespace {

TEST(VoximarkDialPlan, DialTimeOutCoversTonesPausesAndWaits) {
    struct Case {
        std::string_view dial;
        long long ms;
    };
    const Case cases[] = {
        {"5551234;", 2000 + 7 * 100 + 3000},  // S6, tones, margin; ";" dials nothing
        {"9,,5551234;", 2000 + 8 * 100 + 2 * 2000 + 3000},
        {"9W5551234@;", 2000 + 8 * 100 + 60000 + 3000},  // one S7 wait covers W and @
        {"*42#;", 2000 + 4 * 100 + 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dial));
        EXPECT_EQ(dial_timeout(c.dial).count(), c.ms);
    }
}

}  // namespace
}  // namespace voximark
