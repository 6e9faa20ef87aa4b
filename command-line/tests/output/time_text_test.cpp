// Row times, relative ages and local wall-clock texts.
#include "trelm_quorvix/output/time_text.hpp"

#include <gtest/gtest.h>

namespace {

namespace output = trelm_quorvix::output;
using trelm_quorvix::timespec::Instant;

// Checks time texts against one fixed instant, so the results do not depend on the clock of the
// machine. Ages are the distance to that instant in minutes, and its quarter second shows how
// fractions are treated.
constexpr Instant now{1'714'564'800, 250'000'000};  // 2024-05-01T12:00:00.25Z

// By default the fraction equals that of now, so the distance is exactly offset_seconds.
Instant at(std::int64_t offset_seconds, std::uint32_t nanos = now.nanoseconds) {
    return {now.seconds + offset_seconds, nanos};
}

TEST(TimeText, RelativeRoundsToMinutes) {
    struct Case {
        Instant instant;
        const char* text;
    };
    // Half a minute rounds up: 30 s gives 1m, 90 s gives 2m, and 1h 29m 30s gives 1h 30m. Parts
    // that are zero are dropped, and days are the largest unit.
    const Case cases[] = {
        {now, "<1m ago"},
        {at(29), "in <1m"},
        {at(20), "in <1m"},
        {at(-20), "<1m ago"},
        {at(-30), "1m ago"},
        {at(-29, 0), "<1m ago"},  // 29.25 s
        {at(-90), "2m ago"},
        {at(-(3600 + 29 * 60 + 30)), "1h 30m ago"},
        {at(-25 * 3600), "1d 1h ago"},
        {at(86'400), "in 1d"},
        {at(400 * 86'400), "in 400d"},
        {at(2 * 86'400 + 3 * 3600 + 20), "in 2d 3h"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(output::relative(c.instant, now), c.text) << c.instant.seconds - now.seconds;
    }
}

TEST(TimeText, RowTimesAreWholeSecondsInUtc) {
    using ostrel::wire::Timestamp;
    // The fraction is cut off, not rounded, or this would end in :21.
    EXPECT_EQ(output::rfc3339(Timestamp::from_parts(1'700'000'000, 999'999'999)), "2023-11-14T22:13:20Z");
    // Before 1970 the nanoseconds still count forward: -1 s plus 0.5 s lies within second 59.
    EXPECT_EQ(output::rfc3339(Timestamp::from_parts(-1, 500'000'000)), "1969-12-31T23:59:59Z");
    EXPECT_EQ(output::rfc3339(Timestamp::from_parts(-62'135'596'800, 0)), "0001-01-01T00:00:00Z");
    EXPECT_EQ(output::rfc3339(Timestamp::from_parts(253'402'300'799, 0)), "9999-12-31T23:59:59Z");
    EXPECT_EQ(output::rfc3339(std::nullopt), std::nullopt);
}

TEST(TimeText, AgeAndHumanTime) {
    const auto utc = trelm_quorvix::timespec::TimeZone::utc();
    const auto east = trelm_quorvix::timespec::zone_from_tz("Europe/Berlin");  // +02:00 in May
    EXPECT_EQ(output::age(std::nullopt, now), "-");
    // Text that is no timestamp reads like a missing one instead of failing.
    EXPECT_EQ(output::age(std::string("yesterday"), now), "-");
    EXPECT_EQ(output::age(std::string("2024-05-01T11:00:00Z"), now), "1h ago");
    EXPECT_EQ(output::human_time(std::nullopt, now, utc), "-");
    EXPECT_EQ(output::human_time(std::string("2024-05-01T12:00:00Z"), now, utc), "2024-05-01 12:00:00 (<1m ago)");
    // The zone moves the wall clock only; the age stays the same.
    EXPECT_EQ(output::human_time(std::string("2024-05-01T12:00:00Z"), now, east), "2024-05-01 14:00:00 (<1m ago)");
    EXPECT_EQ(output::human_time(std::string("2024-05-01T08:57:00Z"), now, utc), "2024-05-01 08:57:00 (3h 3m ago)");
}

}  // namespace
