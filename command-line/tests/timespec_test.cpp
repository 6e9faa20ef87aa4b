// Time expressions in zones with daylight saving: every form, gaps and overlaps, calendar days versus
// elapsed hours, next-workday and next-week from each weekday, and the range limits.
#include "trelm_quorvix/timespec.hpp"

#include <date/date.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace ts = trelm_quorvix::timespec;
using ts::Instant;
using ts::TimeZone;

// A failed lookup is recorded with EXPECT, which lets the test go on, and UTC stands in so that
// callers get a usable zone. The rows checked afterwards then tend to fail on their offsets too,
// so look at the message with the zone name first.
TimeZone zone(std::string_view name) {
    auto z = TimeZone::named(name);
    EXPECT_TRUE(z.has_value()) << name;
    return z ? *z : TimeZone::utc();
}

// The instant of a UTC date and time.
Instant utc(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0, std::uint32_t ns = 0) {
    // Days are counted from 1970-01-01 and are negative before it, so the same sum works for the
    // year -9999.
    const auto days = date::sys_days{date::year{y} / date::month{mo} / date::day{d}}.time_since_epoch().count();
    // The day count is widened before it is multiplied: 9999-12-31 is day 2,932,896, and times
    // 86,400 that is about 253 billion seconds, far more than a 32-bit int holds.
    return Instant{static_cast<std::int64_t>(days) * 86'400 + h * 3600 + mi * 60 + s, ns};
}

// "2026-11-30 07:45:00 +01:00 Mon": the wall-clock reading, offset and weekday of an instant in a zone.
std::string local(Instant instant, const TimeZone& z) {
    // The offset is in seconds and positive east of UTC. It depends on the instant, so it has to
    // be looked up for this one and not once per zone.
    const std::int32_t offset = z.offset_at(instant.seconds);
    const ts::LocalTime l = ts::to_local(instant, z);
    // Integer division truncates toward zero, but the day must be rounded down. For -1 second the
    // quotient is 0 and the remainder -1, which gives day -1, that is 1969-12-31. For exactly
    // -86,400 the remainder is 0 and the quotient -1 stands.
    const std::int64_t days = l.seconds / 86'400 - (l.seconds % 86'400 < 0 ? 1 : 0);
    // Thanks to the rounding down this stays within 0 to 86,399: for -1 second it is -1 + 86,400 =
    // 86,399, which prints as 23:59:59.
    const std::int64_t sod = l.seconds - days * 86'400;
    const date::sys_days day{date::days{static_cast<int>(days)}};
    const date::year_month_day ymd{day};
    // The sign is printed separately, so hours and minutes are taken from the absolute value. An
    // offset of -19,800 gives "-" and 05:30; dividing the negative number would put a second minus
    // sign into the minutes.
    const int abs_offset = std::abs(offset);
    // The width of four is a minimum. Year 10000 prints with five digits and year -9999 with its
    // sign, and the tables for the ends of the range rely on both.
    std::string text = fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", static_cast<int>(ymd.year()),
                                   static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), sod / 3600,
                                   sod / 60 % 60, sod % 60);
    // The fraction appears only when there is one, and then with nine digits, so half a second
    // reads ".500000000" and a whole second has no dot.
    if (l.nanoseconds != 0) {
        text += fmt::format(".{:09}", l.nanoseconds);
    }
    // c_encoding() numbers the weekdays from Sunday as 0, so the order of this array matters.
    constexpr std::array<const char*, 7> names{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    text += fmt::format(" {}{:02}:{:02} {}", offset < 0 ? '-' : '+', abs_offset / 3600, abs_offset / 60 % 60,
                        names[date::weekday{day}.c_encoding()]);
    return text;
}

// One row of a parse_time table. It doesn't say whether success or failure is expected, because
// check_table turns either outcome into a string and compares that.
struct Case {
    std::string input;
    std::string expected;  // the local reading, or the whole error message
};

// Parses each input relative to `now` and compares the outcome as text. An unexpected error
// therefore shows its message next to the expected reading, and an unexpected success shows the
// time it produced.
void check_table(const std::vector<Case>& cases, Instant now, const TimeZone& z) {
    for (const auto& c : cases) {
        const auto result = ts::parse_time(c.input, now, z);
        const std::string actual = result ? local(*result, z) : result.error().message();
        // EXPECT instead of ASSERT keeps the loop going, so one run reports every row that
        // differs.
        EXPECT_EQ(actual, c.expected) << "input " << c.input << " in " << z.name();
    }
}

// The common tail of the message for input that matches none of the accepted forms. A row puts
// "invalid time or duration" and the quoted input before it, so a change to the wording needs to
// be made only here.
const std::string generic =
    ": expected now, a duration (2h), a date/time (2026-11-26 08:00), an RFC 3339 timestamp, next-workday or "
    "next-week";

// The quarter second in `now` shows which results are relative to it: "now" and the durations keep
// .25, while the workday keywords and civil dates have no fraction. For "-6mo" the wall clock
// stays at 10:00 although the offset changes from +01:00 to +02:00.
TEST(ParseTime, EveryFormInBerlinOnASaturday) {
    const TimeZone berlin = zone("Europe/Berlin");
    const Instant now = utc(2026, 11, 28, 9, 0, 0, 250'000'000);  // Saturday 10:00:00.25 local
    // Outer spaces and tabs are ignored when parsing, but keywords must be in lower case. Errors
    // quote the input as it was given, spaces included, with quotes, backslashes and line breaks
    // escaped.
    check_table(
        {
            {"now", "2026-11-28 10:00:00.250000000 +01:00 Sat"},
            {"  now \t", "2026-11-28 10:00:00.250000000 +01:00 Sat"},
            {"Now", "invalid time or duration \"Now\"" + generic},
            {"NOW", "invalid time or duration \"NOW\"" + generic},
            {"next-workday", "2026-11-30 07:45:00 +01:00 Mon"},
            {"next_workday", "2026-11-30 07:45:00 +01:00 Mon"},
            {"next-week", "2026-11-30 07:45:00 +01:00 Mon"},
            {" next_week ", "2026-11-30 07:45:00 +01:00 Mon"},
            {"Next-Week", "invalid time or duration \"Next-Week\"" + generic},
            // timestamps with an offset are that instant, whatever the zone
            {"2026-11-26T08:00:00Z", "2026-11-26 09:00:00 +01:00 Thu"},
            {"2026-11-26t08:00:00z", "2026-11-26 09:00:00 +01:00 Thu"},
            {"2026-11-26T08:00+01:00", "2026-11-26 08:00:00 +01:00 Thu"},
            {"2026-11-26 08:00:00-05:30", "2026-11-26 14:30:00 +01:00 Thu"},
            {"2026-11-26T08:00:00.5Z", "2026-11-26 09:00:00.500000000 +01:00 Thu"},
            {"2026-11-26T08:00:00,123456789+00:00", "2026-11-26 09:00:00.123456789 +01:00 Thu"},
            {"20261126T080000Z", "2026-11-26 09:00:00 +01:00 Thu"},
            {"2026-11-26T08Z", "2026-11-26 09:00:00 +01:00 Thu"},
            {"2026-11-26T08:00:00+0100", "2026-11-26 08:00:00 +01:00 Thu"},
            {"2026-12-31T23:59:60Z", "2027-01-01 00:59:59 +01:00 Fri"},
            // civil date and time in the zone
            {"2026-11-26 08:00", "2026-11-26 08:00:00 +01:00 Thu"},
            {"2026-11-26T08:00:30", "2026-11-26 08:00:30 +01:00 Thu"},
            {"2026-07-01 08:00", "2026-07-01 08:00:00 +02:00 Wed"},
            {" 2026-11-26 08:00 ", "2026-11-26 08:00:00 +01:00 Thu"},
            {"2026-11-26T0800", "2026-11-26 08:00:00 +01:00 Thu"},
            {"2026-11-26 08", "2026-11-26 08:00:00 +01:00 Thu"},
            {"2026-11-26T08:00:00.000000001", "2026-11-26 08:00:00.000000001 +01:00 Thu"},
            // civil date alone: local midnight
            {"2026-11-26", "2026-11-26 00:00:00 +01:00 Thu"},
            {"20261126", "2026-11-26 00:00:00 +01:00 Thu"},
            {"+002026-11-26", "2026-11-26 00:00:00 +01:00 Thu"},
            // durations from now
            {"2h", "2026-11-28 12:00:00.250000000 +01:00 Sat"},
            {"+2h", "2026-11-28 12:00:00.250000000 +01:00 Sat"},
            {"++2h", "2026-11-28 12:00:00.250000000 +01:00 Sat"},
            {"-30m", "2026-11-28 09:30:00.250000000 +01:00 Sat"},
            {"30 minutes ago", "2026-11-28 09:30:00.250000000 +01:00 Sat"},
            {"-1d", "2026-11-27 10:00:00.250000000 +01:00 Fri"},
            {"1d", "2026-11-29 10:00:00.250000000 +01:00 Sun"},
            {"P1D", "2026-11-29 10:00:00.250000000 +01:00 Sun"},
            {"PT1.5H", "2026-11-28 11:30:00.250000000 +01:00 Sat"},
            {"1w 2d", "2026-12-07 10:00:00.250000000 +01:00 Mon"},
            {"1mo", "2026-12-28 10:00:00.250000000 +01:00 Mon"},
            {"1y", "2027-11-28 10:00:00.250000000 +01:00 Sun"},
            {"-6mo", "2026-05-28 10:00:00.250000000 +02:00 Thu"},
            {"0s", "2026-11-28 10:00:00.250000000 +01:00 Sat"},
            // refused: nothing of the above
            {"tomorrow", "invalid time or duration \"tomorrow\"" + generic},
            {"", "invalid time or duration \"\"" + generic},
            {"  ", "invalid time or duration \"  \"" + generic},
            {"2026-02-30", "invalid time or duration \"2026-02-30\"" + generic},
            {"2026-13-01", "invalid time or duration \"2026-13-01\"" + generic},
            {"2026-11-26 24:00", "invalid time or duration \"2026-11-26 24:00\"" + generic},
            {"2026-11-26 08:61", "invalid time or duration \"2026-11-26 08:61\"" + generic},
            {"2026-11-26Z", "invalid time or duration \"2026-11-26Z\"" + generic},
            {"2026-11-26T08:00 +01:00", "invalid time or duration \"2026-11-26T08:00 +01:00\"" + generic},
            {"2026-11-26T08:00:00+26:00", "invalid time or duration \"2026-11-26T08:00:00+26:00\"" + generic},
            {"2026-11-26T08:00[Europe/Paris]",
             "invalid time or duration \"2026-11-26T08:00[Europe/Paris]\"" + generic},
            {"26.11.2026", "invalid time or duration \"26.11.2026\"" + generic},
            {"-000000-01-01", "invalid time or duration \"-000000-01-01\"" + generic},
            {"a \"quoted\\ \n text", "invalid time or duration \"a \\\"quoted\\\\ \\n text\"" + generic},
        },
        now, berlin);
}

TEST(ParseTime, GapsAndOverlapsInTwoZones) {
    // The rows below name complete dates, so this value has no influence on the expected readings.
    const Instant now = utc(2026, 1, 1);
    // A time in the gap is read with the offset from before the change: 02:30 at +01:00 is 01:30
    // UTC, which the clock then shows as 03:30 +02:00. In the overlap 02:30 is read at +02:00, or
    // 00:30 UTC, an hour before its second occurrence.
    check_table(
        {
            // clocks go forward 02:00 -> 03:00 on 2026-03-29: a time in the gap moves forward by an hour
            {"2026-03-29 01:59:59", "2026-03-29 01:59:59 +01:00 Sun"},
            {"2026-03-29 02:00", "2026-03-29 03:00:00 +02:00 Sun"},
            {"2026-03-29 02:30", "2026-03-29 03:30:00 +02:00 Sun"},
            {"2026-03-29 03:00", "2026-03-29 03:00:00 +02:00 Sun"},
            {"2026-03-29", "2026-03-29 00:00:00 +01:00 Sun"},
            // clocks go back 03:00 -> 02:00 on 2026-10-25: a time that occurs twice takes the earlier instant
            {"2026-10-25 02:30", "2026-10-25 02:30:00 +02:00 Sun"},
            {"2026-10-25 01:59", "2026-10-25 01:59:00 +02:00 Sun"},
            {"2026-10-25 03:00", "2026-10-25 03:00:00 +01:00 Sun"},
            // the same instants written with offsets are taken as written
            {"2026-10-25T02:30:00+01:00", "2026-10-25 02:30:00 +01:00 Sun"},
            // after the last transition stored in the zone file the zone's rule continues
            {"2050-07-01 12:00", "2050-07-01 12:00:00 +02:00 Fri"},
            {"2050-03-27 02:30", "2050-03-27 03:30:00 +02:00 Sun"},
            {"2050-10-30 02:30", "2050-10-30 02:30:00 +02:00 Sun"},
            {"2050-12-01 12:00", "2050-12-01 12:00:00 +01:00 Thu"},
        },
        now, zone("Europe/Berlin"));
    // The same rules west of Greenwich. 02:30 at -05:00 is 07:30 UTC and shows as 03:30 -04:00. In
    // November the clocks return from 02:00 to 01:00, so 01:30 occurs twice, but 02:00 only once,
    // already at -05:00.
    check_table(
        {
            {"2026-03-08 01:59", "2026-03-08 01:59:00 -05:00 Sun"},
            {"2026-03-08 02:30", "2026-03-08 03:30:00 -04:00 Sun"},
            {"2026-11-01 01:30", "2026-11-01 01:30:00 -04:00 Sun"},
            {"2026-11-01 02:00", "2026-11-01 02:00:00 -05:00 Sun"},
            {"2026-11-01", "2026-11-01 00:00:00 -04:00 Sun"},
            {"2026-11-26T08:00:00Z", "2026-11-26 03:00:00 -05:00 Thu"},
        },
        now, zone("America/New_York"));
    // Cuba moves its clocks from 00:00 to 01:00: the day starts at the end of the gap.
    check_table(
        {
            {"2026-03-08", "2026-03-08 01:00:00 -04:00 Sun"},
            {"2026-03-08 00:30", "2026-03-08 01:30:00 -04:00 Sun"},
            {"2026-03-07", "2026-03-07 00:00:00 -05:00 Sat"},
        },
        now, zone("America/Havana"));
}

// A start instant, the text of a span and the expected outcome: a local reading in the first test
// that uses it, a whole error message in the second.
struct SpanCase {
    Instant start;
    std::string span;
    std::string expected;
};

// Days and longer units move the calendar date and keep the wall clock; hours count elapsed time.
// 2026-03-28 11:00 UTC is 12:00 in Berlin: "1d" gives 12:00 the next day, only 23 hours later,
// while "24h" gives 13:00.
TEST(AddSpan, CalendarDayAcrossAChangeVersusTwentyFourHours) {
    const TimeZone berlin = zone("Europe/Berlin");
    const TimeZone new_york = zone("America/New_York");
    // The rows point to the two zones above, which must therefore outlive this vector. In "1mo 1d"
    // the month comes first: January 31 is cut to February 28, and the day then leads to March 1.
    const std::vector<std::pair<const TimeZone*, SpanCase>> cases{
        {&berlin, {utc(2026, 3, 28, 11), "1d", "2026-03-29 12:00:00 +02:00 Sun"}},
        {&berlin, {utc(2026, 3, 28, 11), "24h", "2026-03-29 13:00:00 +02:00 Sun"}},
        {&berlin, {utc(2026, 3, 28, 11), "P1DT1H", "2026-03-29 13:00:00 +02:00 Sun"}},
        {&berlin, {utc(2026, 10, 24, 10), "1d", "2026-10-25 12:00:00 +01:00 Sun"}},
        {&berlin, {utc(2026, 10, 24, 10), "24h", "2026-10-25 11:00:00 +01:00 Sun"}},
        {&berlin, {utc(2026, 10, 25, 11), "-1d", "2026-10-24 12:00:00 +02:00 Sat"}},
        {&berlin, {utc(2026, 10, 25, 11), "-24h", "2026-10-24 13:00:00 +02:00 Sat"}},
        // a calendar day that lands in the gap moves forward, one that lands twice takes the earlier instant
        {&berlin, {utc(2026, 3, 28, 1, 30), "1d", "2026-03-29 03:30:00 +02:00 Sun"}},
        {&berlin, {utc(2026, 10, 24, 0, 30), "1d", "2026-10-25 02:30:00 +02:00 Sun"}},
        {&berlin, {utc(2026, 1, 31, 9), "1mo", "2026-02-28 10:00:00 +01:00 Sat"}},
        {&berlin, {utc(2028, 1, 31, 9), "1mo", "2028-02-29 10:00:00 +01:00 Tue"}},
        {&berlin, {utc(2028, 2, 29, 9), "1y", "2029-02-28 10:00:00 +01:00 Wed"}},
        {&berlin, {utc(2026, 1, 31, 9), "1mo 1d", "2026-03-01 10:00:00 +01:00 Sun"}},
        {&new_york, {utc(2026, 3, 7, 17), "1d", "2026-03-08 12:00:00 -04:00 Sun"}},
        {&new_york, {utc(2026, 3, 7, 17), "24h", "2026-03-08 13:00:00 -04:00 Sun"}},
        {&new_york, {utc(2026, 10, 31, 16), "1 day", "2026-11-01 12:00:00 -05:00 Sun"}},
        {&new_york, {utc(2026, 10, 31, 16), "24 hours", "2026-11-01 11:00:00 -05:00 Sun"}},
        {&new_york, {utc(2026, 10, 31, 16), "1w", "2026-11-07 12:00:00 -05:00 Sat"}},
    };
    for (const auto& [z, c] : cases) {
        const auto span = ts::parse_span(c.span);
        // Stops the test here because the next step dereferences the span, which is undefined when
        // parsing failed.
        ASSERT_TRUE(span) << c.span;
        // The text is passed along with the parsed span because a range error quotes it; the next
        // test checks those messages.
        const auto result = ts::add_span(c.start, *span, c.span, *z);
        ASSERT_TRUE(result) << c.span << ": " << result.error().message();
        EXPECT_EQ(local(*result, *z), c.expected) << c.span << " from " << local(c.start, *z);
    }
}

TEST(AddSpan, LeavingTheYearRangeIsAnError) {
    const TimeZone utc_zone = TimeZone::utc();
    const std::string reason = ": the result lies outside the years -9999 to 9999";
    // Steps over either end by months, days, seconds and a single nanosecond. First and last whole
    // second of the range lie 631,107,417,599 seconds apart, so the span in the last row is one
    // second too long from any start. Likewise 19998 years is the distance from -9999 to 9999 and
    // cannot fit when starting in 2026.
    const std::vector<SpanCase> cases{
        {utc(9999, 12, 1), "1mo", "invalid time or duration \"1mo\"" + reason},
        {utc(9999, 12, 31, 23, 59, 59), "1s", "invalid time or duration \"1s\"" + reason},
        {utc(9999, 12, 31, 23), "1d", "invalid time or duration \"1d\"" + reason},
        {utc(2026, 1, 1), "19998y", "invalid time or duration \"19998y\"" + reason},
        {utc(2026, 1, 1), "-19998y", "invalid time or duration \"-19998y\"" + reason},
        {utc(-9999, 1, 1), "-1ns", "invalid time or duration \"-1ns\"" + reason},
        {utc(2026, 1, 1), "631107417600s", "invalid time or duration \"631107417600s\"" + reason},
    };
    for (const auto& c : cases) {
        const auto span = ts::parse_span(c.span);
        ASSERT_TRUE(span) << c.span;
        const auto result = ts::add_span(c.start, *span, c.span, utc_zone);
        ASSERT_FALSE(result) << c.span;
        EXPECT_EQ(result.error().message(), c.expected);
    }
    // the last representable instant is reachable
    const auto last = ts::add_span(utc(9999, 12, 31, 23, 59, 59), *ts::parse_span("999999999ns"), "x", utc_zone);
    ASSERT_TRUE(last);
    // 23:59:59 plus 999,999,999 ns is the last nanosecond of the year 9999, so the upper limit is
    // inclusive and one more nanosecond would leave the range.
    EXPECT_EQ(*last, Instant::max());
}

// The limits apply to the instant in UTC, not to the local date. 23:59:59Z on the last day is
// accepted although Berlin already reads year 10000, but with -01:00 the same digits mean 00:59:59
// UTC a day later and are refused.
TEST(ParseTime, TimesNearTheEndsOfTheRange) {
    const TimeZone berlin = zone("Europe/Berlin");
    const Instant now = utc(2026, 1, 1);
    // Civil times out of range get this reason, whereas a timestamp with an offset gets the
    // generic text. At 53 minutes ahead of UTC, 00:10 on the first day falls on the day before in
    // UTC, while 01:00 is a few minutes past midnight and fits.
    const std::string reason = ": the result lies outside the years -9999 to 9999";
    check_table(
        {
            {"9999-12-31 23:59", "9999-12-31 23:59:00 +01:00 Fri"},
            {"9999-12-31T23:59:59Z", "10000-01-01 00:59:59 +01:00 Sat"},
            // beyond the range with an offset it is no timestamp, nor anything else
            {"9999-12-31T23:59:59-01:00", "invalid time or duration \"9999-12-31T23:59:59-01:00\"" + generic},
            // a civil date whose local midnight lies before the first instant (Berlin was 53 minutes ahead)
            {"-009999-01-01", "invalid time or duration \"-009999-01-01\"" + reason},
            {"-009999-01-01 00:10", "invalid time or duration \"-009999-01-01 00:10\"" + reason},
            {"-009999-01-01 01:00", "-9999-01-01 01:00:00 +00:53 Mon"},
        },
        now, berlin);
}

// With `next_week` set the expected day is the following Monday; otherwise it is the next day from
// Monday to Friday.
struct WorkdayCase {
    Instant now;
    bool next_week;
    std::string expected;
};

// The current day itself is not a candidate: Monday the 23rd gives Tuesday the 24th, and with
// `next_week` Monday the 30th gives December 7. Friday, Saturday and Sunday lead to the same
// Monday either way.
TEST(NextWorkday, FromEachWeekday) {
    const TimeZone berlin = zone("Europe/Berlin");
    const auto at10 = [](unsigned day) { return utc(2026, 11, day, 9); };  // 10:00 local
    // In the row for the 26th at 23:30 UTC, Berlin already has Friday 00:30, so the result is
    // Monday the 30th. Going by the UTC date, a Thursday, would give Friday the 27th.
    const std::vector<WorkdayCase> cases{
        {at10(23), false, "2026-11-24 07:45:00 +01:00 Tue"},
        {at10(24), false, "2026-11-25 07:45:00 +01:00 Wed"},
        {at10(25), false, "2026-11-26 07:45:00 +01:00 Thu"},
        {at10(26), false, "2026-11-27 07:45:00 +01:00 Fri"},
        {at10(27), false, "2026-11-30 07:45:00 +01:00 Mon"},
        {at10(28), false, "2026-11-30 07:45:00 +01:00 Mon"},
        {at10(29), false, "2026-11-30 07:45:00 +01:00 Mon"},
        {at10(23), true, "2026-11-30 07:45:00 +01:00 Mon"},
        {at10(24), true, "2026-11-30 07:45:00 +01:00 Mon"},
        {at10(25), true, "2026-11-30 07:45:00 +01:00 Mon"},
        {at10(26), true, "2026-11-30 07:45:00 +01:00 Mon"},
        {at10(27), true, "2026-11-30 07:45:00 +01:00 Mon"},
        {at10(28), true, "2026-11-30 07:45:00 +01:00 Mon"},
        {at10(29), true, "2026-11-30 07:45:00 +01:00 Mon"},
        {at10(30), true, "2026-12-07 07:45:00 +01:00 Mon"},
        // Friday before 07:45 still goes to Monday, and the local date decides, not the UTC date
        {utc(2026, 11, 27, 5), false, "2026-11-30 07:45:00 +01:00 Mon"},
        {utc(2026, 11, 26, 23, 30), false, "2026-11-30 07:45:00 +01:00 Mon"},
        // across the change to summer time
        {utc(2026, 3, 27, 12), false, "2026-03-30 07:45:00 +02:00 Mon"},
    };
    for (const auto& c : cases) {
        const auto result = ts::next_workday_at(c.now, berlin, ts::workday_time, c.next_week);
        ASSERT_TRUE(result);
        EXPECT_EQ(local(*result, berlin), c.expected) << local(c.now, berlin) << (c.next_week ? " next week" : "");
    }
}

TEST(NextWorkday, InAGapAndPastTheYear9999) {
    // A rule whose clocks jump from 07:30 to 08:30 on the last Monday of March (2026-03-30).
    const auto odd = TimeZone::posix("XST0XDT,M3.5.1/7:30,M10.5.0/3");
    // The rule string is parsed and can be rejected, so the zone must be checked before it is
    // dereferenced below.
    ASSERT_TRUE(odd);
    const auto monday = ts::next_workday_at(utc(2026, 3, 27, 12), *odd, ts::workday_time, false);
    ASSERT_TRUE(monday);
    // 07:45 does not exist on that Monday. Read with the offset from before the jump it is 07:45
    // UTC, which the clock shows as 08:45 +01:00, the same treatment of gaps as for parsed times.
    EXPECT_EQ(local(*monday, *odd), "2026-03-30 08:45:00 +01:00 Mon");

    const TimeZone utc_zone = TimeZone::utc();
    // 9999-12-31 is a Friday, so both variants aim at Monday 10000-01-03 and must fail alike.
    for (const bool next_week : {false, true}) {
        const auto result = ts::next_workday_at(utc(9999, 12, 31, 12), utc_zone, ts::workday_time, next_week);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message(),
                  "invalid time or duration \"next workday\": the date lies after the year 9999");
    }
    // 9999-12-27 is a Monday: next-workday still fits, next-week does not
    EXPECT_TRUE(ts::next_workday_at(utc(9999, 12, 27, 12), utc_zone, ts::workday_time, false));
    // The keyword reaches the same error through parse_time. The message names "next workday" and
    // not the keyword that was typed, so both ways in share one text.
    const auto keyword = ts::parse_time("next-week", utc(9999, 12, 27, 12), utc_zone);
    ASSERT_FALSE(keyword);
    EXPECT_EQ(keyword.error().message(), "invalid time or duration \"next workday\": the date lies after the year 9999");
}

TEST(ParseSpan, TrimsDropsPlusesAndReportsTheInputAsGiven) {
    EXPECT_EQ(ts::parse_span(" ++2h ").value(), ts::parse_span("2h").value());
    // Only leading pluses are dropped; the minus that follows still counts, which makes this two
    // hours back.
    EXPECT_EQ(ts::parse_span("+-2h")->hours, -2);
    const auto bad = ts::parse_span(" +tomorrow ");
    ASSERT_FALSE(bad);
    // Asks for one particular kind of error. A null result means a different kind, so it is
    // checked before the fields are read.
    const auto* invalid = bad.error().get_if<trelm_quorvix::error::Error::InvalidTime>();
    ASSERT_NE(invalid, nullptr);
    // The input is kept with its spaces and plus, while the reason quotes only the rest where the
    // number was expected, after trimming and dropping the plus.
    EXPECT_EQ(invalid->input, " +tomorrow ");
    EXPECT_EQ(invalid->reason, "expected a number at \"tomorrow\"");
}

// Sets TZ for one scope and puts the previous value (or its absence) back afterwards.
class ScopedTz {
public:
    // The old value has to be saved before setenv, which may change or invalidate the string that
    // getenv returned. tzset then makes the C library pick up the new zone. The environment
    // belongs to the whole process, so other threads would see the change too.
    explicit ScopedTz(const char* value) {
        if (const char* old = std::getenv("TZ")) {  // NOLINT(concurrency-mt-unsafe)
            saved_ = old;
        }
        ::setenv("TZ", value, 1);  // NOLINT(concurrency-mt-unsafe)
        ::tzset();
    }
    // A copy would restore the variable a second time, possibly after another scope has set it.
    ScopedTz(const ScopedTz&) = delete;
    ScopedTz& operator=(const ScopedTz&) = delete;
    // Runs even when an ASSERT leaves the test early, so the tests that follow find TZ as it was.
    ~ScopedTz() {
        if (saved_) {
            ::setenv("TZ", saved_->c_str(), 1);  // NOLINT(concurrency-mt-unsafe)
        } else {
            ::unsetenv("TZ");  // NOLINT(concurrency-mt-unsafe)
        }
        ::tzset();
    }

private:
    // Without a value TZ was not set at all, and the destructor removes the variable instead of
    // assigning it something.
    std::optional<std::string> saved_;
};

TEST(ParseTime, SystemZoneFollowsTz) {
    // The two-argument forms look the zone up from TZ at every call. From 2026-10-31 16:00 UTC a calendar day is
    // 24 hours in Berlin but 25 in New York, whose daylight saving ends on November 1.
    struct TzCase {
        const char* tz;
        std::string name;
        Instant eight_local;  // 2026-11-26 08:00 on the zone's wall clock
        // One calendar day after 2026-10-31 16:00 UTC. In New York that start is 12:00 -04:00, and
        // 12:00 the next day is at -05:00, hence 17:00 UTC; in Berlin the offset stays the same
        // and so does the UTC hour.
        Instant day_later;
    };
    const std::vector<TzCase> cases{
        {"Europe/Berlin", "Europe/Berlin", utc(2026, 11, 26, 7), utc(2026, 11, 1, 16)},
        {"America/New_York", "America/New_York", utc(2026, 11, 26, 13), utc(2026, 11, 1, 17)},
        {"", "UTC", utc(2026, 11, 26, 8), utc(2026, 11, 1, 16)},
    };
    const Instant now = utc(2026, 11, 28, 9);
    for (const auto& c : cases) {
        // This needs a name: an unnamed temporary would be destroyed at the end of the line and TZ
        // put back before the checks run.
        const ScopedTz tz(c.tz);
        EXPECT_EQ(ts::system_zone().name(), c.name) << c.tz;
        EXPECT_EQ(ts::parse_time("2026-11-26 08:00", now).value(), c.eight_local) << c.tz;
        EXPECT_EQ(ts::add_span(utc(2026, 10, 31, 16), *ts::parse_span("1d"), "1d").value(), c.day_later) << c.tz;
    }
}

// The object model's date-time: whole seconds and nanoseconds.
struct DateTime {
    // Counted from 1970-01-01 UTC and negative before it. The nanoseconds run forward from this
    // second, so -1 with 500,000,000 lies half a second before 1970.
    std::int64_t seconds = 0;
    std::uint32_t nanoseconds = 0;
};

TEST(OffsetDateTime, ConversionsDropTheFractionAndCheckTheRange) {
    const auto to = ts::to_offset_date_time<DateTime>(utc(2026, 11, 26, 8, 0, 0, 999'999'999));
    ASSERT_TRUE(to);
    // The fraction is cut off, not rounded: 08:00:00.999999999 stays 08:00:00.
    EXPECT_EQ(to->seconds, utc(2026, 11, 26, 8).seconds);
    EXPECT_EQ(to->nanoseconds, 0U);
    EXPECT_TRUE(ts::to_offset_date_time<DateTime>(Instant::min()));
    EXPECT_TRUE(ts::to_offset_date_time<DateTime>(Instant::max()));
    // An Instant can be built beyond the limit, so the conversion has to check. One second past
    // the maximum is the start of year 10000, which the message writes with a sign and six digits.
    const auto beyond = ts::to_offset_date_time<DateTime>(Instant{Instant::max_seconds + 1, 0});
    ASSERT_FALSE(beyond);
    EXPECT_EQ(beyond.error().message(),
              "invalid time or duration \"+010000-01-01T00:00:00Z\": timestamp was not in range");

    // Dropping the fraction keeps the second as it is. Half a second before 1970 becomes -1, not
    // 0, so times before 1970 move to the earlier second as later ones do.
    EXPECT_EQ(ts::from_offset_date_time(DateTime{-1, 500'000'000}), (Instant{-1, 0}));
    EXPECT_EQ(ts::from_offset_date_time(DateTime{Instant::max_seconds, 5}), (Instant{Instant::max_seconds, 0}));
    // The range is checked in this direction too, one second beyond either end.
    EXPECT_FALSE(ts::from_offset_date_time(DateTime{Instant::max_seconds + 1, 0}));
    EXPECT_FALSE(ts::from_offset_date_time(DateTime{Instant::min_seconds - 1, 0}));
}

TEST(Invalid, CarriesInputAndDisplayedReason) {
    // The reason may be something other than a string; here a number is formatted into the
    // message. The quote inside the input is escaped so that the quoted part stays readable.
    const auto error = ts::invalid("x\"y", 42);
    EXPECT_EQ(error.message(), "invalid time or duration \"x\\\"y\": 42");
    EXPECT_EQ(error.exit_code(), 1);
}

}  // namespace
