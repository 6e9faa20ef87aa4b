// Instants: range and RFC 3339 text.
#include "trelm_quorvix/timespec/instant.hpp"

#include <gtest/gtest.h>

namespace {

using trelm_quorvix::timespec::Instant;
using trelm_quorvix::timespec::to_rfc3339;

// Checks the RFC 3339 text and the range of Instant against literal values, including one second
// past the upper bound, where the text gets a signed six-digit year. Nanoseconds count forward
// from the floored second, so {-1, 500'000'000} is half a second before the epoch.
TEST(Instant, Rfc3339TextAtTheEndsAndWithFractions) {
    EXPECT_EQ(to_rfc3339(Instant{0, 0}), "1970-01-01T00:00:00Z");
    EXPECT_EQ(to_rfc3339(Instant{-1, 500'000'000}), "1969-12-31T23:59:59.5Z");
    EXPECT_EQ(to_rfc3339(Instant{1'795'680'000, 1}), "2026-11-26T08:00:00.000000001Z");
    EXPECT_EQ(to_rfc3339(Instant::min()), "-009999-01-01T00:00:00Z");
    EXPECT_EQ(to_rfc3339(Instant::max()), "9999-12-31T23:59:59.999999999Z");
    EXPECT_EQ(to_rfc3339(Instant{Instant::max_seconds + 1, 0}), "+010000-01-01T00:00:00Z");
}

TEST(Instant, RangeOfUnixSeconds) {
    EXPECT_EQ(Instant::from_unix_seconds(Instant::min_seconds), Instant::min());
    EXPECT_FALSE(Instant::from_unix_seconds(Instant::min_seconds - 1));
    EXPECT_TRUE(Instant::from_unix_seconds(Instant::max_seconds));
    EXPECT_FALSE(Instant::from_unix_seconds(Instant::max_seconds + 1));
    // The outer parentheses keep the comma inside the braces from splitting the macro argument.
    EXPECT_FALSE((Instant{0, 1'000'000'000}.valid()));
    EXPECT_TRUE(trelm_quorvix::timespec::current_instant().valid());
}

}  // namespace
