// Durations of the time-out options: accepted and refused texts.
#include "trelm_quorvix/cli/duration.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using trelm_quorvix::cli::Duration;
using trelm_quorvix::cli::parse_duration;

TEST(ParseDuration, Accepted) {
    // Expected values are seconds and nanoseconds. Parts add up, so "1h 30m" is 3600 + 1800 = 5400
    // seconds, and the last row is 1043497 * 604800 seconds. A negative sign is accepted only on
    // zero.
    const std::vector<std::pair<std::string, Duration>> cases{
        {"90s", {90, 0}},
        {"2m", {120, 0}},
        {"PT1M", {60, 0}},
        {"1w", {604'800, 0}},
        {"P1W", {604'800, 0}},
        {"1d", {86'400, 0}},
        {"1h 30m", {5'400, 0}},
        {"1.5s", {1, 500'000'000}},
        {"250ms", {0, 250'000'000}},
        {" +10s ", {10, 0}},
        {"0s", {0, 0}},
        {"-0s", {0, 0}},
        {"1043497w", {631'106'985'600, 0}},
    };
    for (const auto& [text, expected] : cases) {
        const auto duration = parse_duration(text);
        // Ends the test before a failed result could be dereferenced below.
        ASSERT_TRUE(duration) << text << ": " << duration.error();
        EXPECT_EQ(*duration, expected) << text;
    }
}

TEST(ParseDuration, Refused) {
    // Months and years are refused in both notations, and "5s ago" counts as negative just like
    // "-5s". A bare "10" has no default unit.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"1mo", "a span with years or months has no fixed length; use weeks, days or smaller units"},
        {"P1Y", "a span with years or months has no fixed length; use weeks, days or smaller units"},
        {"-5s", "a duration cannot be negative"},
        {"5s ago", "a duration cannot be negative"},
        {"abc", "invalid time or duration \"abc\": expected a number at \"abc\""},
        {"", "invalid time or duration \"\": an empty text is not a duration"},
        {"10", "invalid time or duration \"10\": expected a unit such as y, mo, w, d, h, m, s, ms, us or ns, but "
               "found the end of the text"},
    };
    for (const auto& [text, message] : cases) {
        const auto duration = parse_duration(text);
        ASSERT_FALSE(duration) << text;
        EXPECT_EQ(duration.error(), message) << text;
    }
}

TEST(Duration, ToChronoSaturates) {
    EXPECT_EQ((Duration{2, 5}.to_chrono()), std::chrono::nanoseconds(2'000'000'005));
    // 631'106'985'600 seconds are about 6.3e20 nanoseconds, beyond the roughly 9.2e18 of a signed
    // 64-bit count, so the conversion must stop at the maximum instead of overflowing.
    EXPECT_EQ((Duration{631'106'985'600, 0}.to_chrono()), std::chrono::nanoseconds::max());
}

}  // namespace
