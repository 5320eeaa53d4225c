// The strings the signal handlers write carry their bound in their type:
// what could be too long for its place is refused by the compiler, and
// text from outside that does not fit is refused, never cut.
#include "vt/bounded_bytes.hpp"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace {

using vt::BoundedBytes;
using vt::bytes;

static_assert(std::is_constructible_v<BoundedBytes<5>, const char (&)[6]>);
static_assert(!std::is_constructible_v<BoundedBytes<4>, const char (&)[6]>,
              "a literal longer than the place does not compile");
static_assert(std::is_constructible_v<BoundedBytes<9>, BoundedBytes<9>>);
static_assert(!std::is_constructible_v<BoundedBytes<8>, BoundedBytes<9>>,
              "a string whose bound is larger than the place does not compile");
static_assert(std::is_same_v<decltype(bytes("ab") + bytes("cde")), BoundedBytes<5>>);

TEST(BoundedBytesTest, JoinedStringsKeepEveryByte) {
    constexpr auto joined = bytes("\x1b[?7h") + bytes("\x1b[m");
    const BoundedBytes<16> stored = joined;
    EXPECT_EQ(stored.view(), "\x1b[?7h\x1b[m");
    EXPECT_EQ(BoundedBytes<4>().view(), "");
}

TEST(BoundedBytesTest, TextFromOutsideFitsWholeOrNotAtAll) {
    const struct {
        std::string text;
        bool fits;
    } cases[] = {{"", true}, {"1234", true}, {"12345", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto kept = BoundedBytes<4>::fitting(c.text);
        ASSERT_EQ(kept.has_value(), c.fits);
        if (kept) {
            EXPECT_EQ(kept->view(), c.text);
        }
    }
}

}  // namespace
