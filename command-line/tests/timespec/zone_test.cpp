// Zones from TZ values, and POSIX rules checked against the zone database.
#include "trelm_quorvix/timespec/zone.hpp"

#include <date/date.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <vector>

namespace {

using trelm_quorvix::timespec::LocalInfo;
using trelm_quorvix::timespec::TimeZone;
using trelm_quorvix::timespec::zone_from_tz;

// Checks how a TZ value becomes a TimeZone, how a zone answers offset_at for an instant and
// local_info for a wall-clock reading, and that zones built from POSIX rules behave like the
// database zones they describe. unix_seconds serves both questions: its result is a UTC instant
// when handed to offset_at, and a wall-clock reading counted as if it were UTC when handed to
// local_info.
std::int64_t unix_seconds(int y, unsigned m, unsigned d, int h = 0) {
    return static_cast<std::int64_t>(
               date::sys_days{date::year{y} / date::month{m} / date::day{d}}.time_since_epoch().count()) *
               86'400 +
           h * 3600;
}

// Two probe dates half a year apart show both offsets of a zone with daylight saving. Winter and
// summer are the northern ones: Sydney has its larger offset, 39600, in the winter field.
struct TzCase {
    std::optional<std::string> tz;
    std::string name;
    std::int32_t winter_offset;  // on 2026-01-15
    std::int32_t summer_offset;  // on 2026-07-15
};

// A value that cannot be resolved yields UTC, not an error. The offset in a POSIX rule counts west
// of Greenwich: AAA3BBB is three hours behind UTC, -10800, and its daylight time defaults to one
// hour ahead of that, -7200. The sign in Etc/GMT-2 is reversed in the same way, giving 7200.
TEST(ZoneFromTz, ResolvesNamesPathsRulesAndFallsBackToUtc) {
    const std::vector<TzCase> cases{
        {"", "UTC", 0, 0},
        {":", "UTC", 0, 0},
        {"Europe/Berlin", "Europe/Berlin", 3600, 7200},
        {":Europe/Berlin", "Europe/Berlin", 3600, 7200},
        {"/usr/share/zoneinfo/America/New_York", "America/New_York", -18000, -14400},
        {":/usr/share/zoneinfo/Europe/Berlin", "Europe/Berlin", 3600, 7200},
        {"/usr/share/zoneinfo/Europe/../Europe/Berlin", "Europe/Berlin", 3600, 7200},
        {"posix/Europe/Berlin", "Europe/Berlin", 3600, 7200},
        {"Etc/GMT-2", "Etc/GMT-2", 7200, 7200},
        {"Australia/Sydney", "Australia/Sydney", 39600, 36000},
        {"CET-1CEST,M3.5.0,M10.5.0/3", "CET-1CEST,M3.5.0,M10.5.0/3", 3600, 7200},
        {"<+0330>-3:30", "<+0330>-3:30", 12600, 12600},
        {"AAA3BBB", "AAA3BBB", -10800, -7200},
        {"Nowhere/City", "UTC", 0, 0},
        {"/etc/passwd", "UTC", 0, 0},
        {"/usr/share/zoneinfo/../../../etc/passwd", "UTC", 0, 0},
        {"../../etc/passwd", "UTC", 0, 0},
        {"CET-1CEST,M3.5.0", "UTC", 0, 0},
        {"europe/berlin", "UTC", 0, 0},
    };
    for (const auto& c : cases) {
        const TimeZone z = zone_from_tz(c.tz ? std::optional<std::string_view>(*c.tz) : std::nullopt);
        EXPECT_EQ(z.name(), c.name) << c.tz.value_or("(unset)");
        EXPECT_EQ(z.offset_at(unix_seconds(2026, 1, 15)), c.winter_offset) << c.name;
        EXPECT_EQ(z.offset_at(unix_seconds(2026, 7, 15)), c.summer_offset) << c.name;
    }
    // Unset: the system's local zone setting, which is some zone of the database or UTC.
    EXPECT_FALSE(zone_from_tz(std::nullopt).name().empty());
}

TEST(TimeZone, LocalInfoOfGapOverlapAndUniqueTimes) {
    const auto berlin = TimeZone::named("Europe/Berlin");
    ASSERT_TRUE(berlin);
    const std::int64_t gap_local = unix_seconds(2026, 3, 29, 2) + 1800;
    const LocalInfo gap = berlin->local_info(gap_local);
    EXPECT_EQ(gap.kind, LocalInfo::Kind::gap);
    // The first offset is the one in force before the transition, in a gap as in an overlap. The
    // clocks change at 02:00 +01:00, which is the 01:00 UTC expected below.
    EXPECT_EQ(gap.first_offset, 3600);
    EXPECT_EQ(gap.second_offset, 7200);
    EXPECT_EQ(gap.transition, unix_seconds(2026, 3, 29, 1));
    const LocalInfo overlap = berlin->local_info(unix_seconds(2026, 10, 25, 2) + 1800);
    EXPECT_EQ(overlap.kind, LocalInfo::Kind::overlap);
    EXPECT_EQ(overlap.first_offset, 7200);
    EXPECT_EQ(overlap.second_offset, 3600);
    EXPECT_EQ(berlin->local_info(unix_seconds(2026, 6, 1)).kind, LocalInfo::Kind::unique);
}

// The POSIX rule engine and the zone database agree hour by hour around every transition, in both
// hemispheres, through 2037, the last year whose transitions the zone files store.
TEST(TimeZone, PosixRulesAgreeWithTheDatabase) {
    const std::vector<std::pair<std::string, std::string>> zones{
        {"Europe/Berlin", "CET-1CEST,M3.5.0,M10.5.0/3"},
        {"America/New_York", "EST5EDT,M3.2.0,M11.1.0"},
        {"Australia/Sydney", "AEST-10AEDT,M10.1.0,M4.1.0/3"},
        {"America/Havana", "CST5CDT,M3.2.0/0,M11.1.0/1"},
    };
    for (const auto& [name, rule] : zones) {
        const auto named = TimeZone::named(name);
        const auto posix = TimeZone::posix(rule);
        ASSERT_TRUE(named && posix) << name;
        // A step of 1h07m drifts through every time of day, so gaps and overlaps are sampled too.
        int gaps_and_overlaps = 0;
        for (std::int64_t t = unix_seconds(2020, 1, 1); t < unix_seconds(2038, 1, 1); t += 67 * 60) {
            {
                ASSERT_EQ(named->offset_at(t), posix->offset_at(t)) << name << " at " << t;
                const LocalInfo a = named->local_info(t);
                const LocalInfo b = posix->local_info(t);
                ASSERT_EQ(a.kind, b.kind) << name << " local " << t;
                ASSERT_EQ(a.first_offset, b.first_offset) << name << " local " << t;
                gaps_and_overlaps += a.kind == LocalInfo::Kind::unique ? 0 : 1;
            }
        }
        EXPECT_GT(gaps_and_overlaps, 20) << name;
    }
}

// One kind of transition of a zone: its month, its UTC hour and its UTC day of the month in each checked year.
struct TransitionDates {
    unsigned month;
    int utc_hour;
    std::array<unsigned, 3> days;
};

struct ZoneTransitions {
    std::string zone;
    std::string rule;
    std::int32_t standard;
    std::int32_t daylight;
    TransitionDates starts;  // of daylight saving time
    TransitionDates ends;
};

// After the zone files' last stored transition (2037) a database zone follows the rule in its file's footer.
// The dates are worked out by hand from each rule, for a common year, a leap year and a year starting on another
// weekday: Berlin switches at 01:00 UTC on the last Sundays of March and October, New York at 02:00 local on the
// second Sunday of March and the first of November, Sydney at 02:00 standard time on the first Sunday of October
// and 03:00 daylight time on the first Sunday of April (both 16:00 UTC on the Saturday before).
TEST(TimeZone, ZonesFollowTheirRuleAfterTheLastStoredTransition) {
    const std::array<int, 3> years{2038, 2044, 2053};
    const std::vector<ZoneTransitions> zones{
        {"Europe/Berlin", "CET-1CEST,M3.5.0,M10.5.0/3", 3600, 7200, {3, 1, {28, 27, 30}}, {10, 1, {31, 30, 26}}},
        {"America/New_York", "EST5EDT,M3.2.0,M11.1.0", -18000, -14400, {3, 7, {14, 13, 9}}, {11, 6, {7, 6, 2}}},
        {"Australia/Sydney", "AEST-10AEDT,M10.1.0,M4.1.0/3", 36000, 39600, {10, 16, {2, 1, 4}}, {4, 16, {3, 2, 5}}},
    };
    for (const auto& z : zones) {
        for (const auto& zone : {TimeZone::named(z.zone), TimeZone::posix(z.rule)}) {
            ASSERT_TRUE(zone) << z.zone;
            for (std::size_t i = 0; i < years.size(); ++i) {
                for (const auto& [dates, before, after] : {std::tuple(z.starts, z.standard, z.daylight),
                                                           std::tuple(z.ends, z.daylight, z.standard)}) {
                    const std::int64_t at = unix_seconds(years[i], dates.month, dates.days[i], dates.utc_hour);
                    const std::string where = zone->name() + " at " + std::to_string(at);
                    EXPECT_EQ(zone->offset_at(at - 1), before) << where;
                    EXPECT_EQ(zone->offset_at(at), after) << where;
                    // Half an hour into the skipped or repeated wall-clock hour.
                    const LocalInfo info = zone->local_info(at + std::min(before, after) + 1800);
                    EXPECT_EQ(info.kind, after > before ? LocalInfo::Kind::gap : LocalInfo::Kind::overlap) << where;
                    EXPECT_EQ(info.first_offset, before) << where;
                    EXPECT_EQ(info.second_offset, after) << where;
                    EXPECT_EQ(info.transition, at) << where;
                    // Two hours before and after the transition the wall clock is unambiguous.
                    EXPECT_EQ(zone->local_info(at + before - 7200).kind, LocalInfo::Kind::unique) << where;
                    EXPECT_EQ(zone->local_info(at + after + 7200).first_offset, after) << where;
                }
            }
        }
    }
}

TEST(TimeZone, RuleWithDaylightSavingAllYear) {
    // Daylight time starts on day 0 at 00:00 standard time and ends on day 365 at 25:00 daylight
    // time, which is 01:00 on 1 January, or 00:00 standard time. The end meets the next start, so
    // no standard time is left in between.
    const auto z = TimeZone::posix("EST5EDT,0/0,J365/25");
    ASSERT_TRUE(z);
    for (int month = 1; month <= 12; ++month) {
        EXPECT_EQ(z->offset_at(unix_seconds(2026, static_cast<unsigned>(month), 1)), -14400) << month;
    }
    // Midnight at the turn of the year is where that end and start meet; they have to cancel out
    // and leave neither gap nor overlap.
    EXPECT_EQ(z->local_info(unix_seconds(2027, 1, 1)).kind, LocalInfo::Kind::unique);
}

TEST(TimeZone, UnknownNamesAndMalformedRules) {
    EXPECT_FALSE(TimeZone::named("Nowhere/City"));
    EXPECT_FALSE(TimeZone::named(""));
    // Several rules go one step past a limit: month 13, week 6, weekday 7, J0 in a count that
    // starts at 1, and day 366 in one that runs from 0 to 365.
    for (const char* rule : {"", "C", "CE-1", "CET", "CET-25", "CET-1CEST,M13.1.0,M10.5.0", "CET-1CEST,M3.6.0,M10.5.0",
                             "CET-1CEST,M3.5.7,M10.5.0", "CET-1CEST,J0,J365", "CET-1CEST,366,1", "CET-1CEST,M3.5.0/168,M10.5.0",
                             "<+03>", "<+3>-3", "CET-1CEST,M3.5.0,M10.5.0,"}) {
        EXPECT_FALSE(TimeZone::posix(rule)) << rule;
    }
}

}  // namespace
