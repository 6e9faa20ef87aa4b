// The span reader: friendly and ISO 8601 forms accepted and refused, and exact lengths.
#include "trelm_quorvix/timespec/span.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using trelm_quorvix::timespec::exact_length;
using trelm_quorvix::timespec::read_span;
using trelm_quorvix::timespec::Span;

// Table-driven checks of read_span, which turns duration text into a Span with one signed field
// per unit, and of exact_length, which turns a Span into seconds and nanoseconds. The tables pair
// each text with a Span built by make or years, or with the whole error text, so a reworded
// message breaks the test as surely as a changed result. Units stay as written and are not carried
// into larger ones: 90s is 90 seconds, not a minute and a half.
Span years(std::int64_t v) { Span s; s.years = v; return s; }
// Builds an expected Span from one-letter keys; units left out keep Span's default, and a repeated
// key overwrites. 'm' is minutes, so months take 'O' and milliseconds 'l'. An unknown key records
// a failure and carries on, because the fatal gtest macros cannot be used in a function that
// returns a value.
Span make(std::initializer_list<std::pair<char, std::int64_t>> units) {
    Span s;
    for (const auto& [unit, value] : units) {
        switch (unit) {
            case 'Y': s.years = value; break;
            case 'O': s.months = value; break;
            case 'W': s.weeks = value; break;
            case 'D': s.days = value; break;
            case 'h': s.hours = value; break;
            case 'm': s.minutes = value; break;
            case 's': s.seconds = value; break;
            case 'l': s.milliseconds = value; break;
            case 'u': s.microseconds = value; break;
            case 'n': s.nanoseconds = value; break;
            default: ADD_FAILURE() << "unknown unit " << unit;
        }
    }
    return s;
}

struct Accepted {
    std::string text;
    Span span;
};

// A fraction is spread over the smaller units: 1,25m gives 1 minute and 0.25 * 60 = 15 seconds. A
// leading minus or a trailing "ago" negates the whole text, so "1 day 2 hours ago" is -1 day and
// -2 hours.
TEST(ReadSpan, AcceptsFriendlyAndIsoForms) {
    const std::vector<Accepted> cases{
        {"2h", make({{'h', 2}})},
        {"1d 2h", make({{'D', 1}, {'h', 2}})},
        {"1h30m", make({{'h', 1}, {'m', 30}})},
        {"30 minutes", make({{'m', 30}})},
        {"2 hours 5 minutes", make({{'h', 2}, {'m', 5}})},
        {"2 hours, 5 minutes", make({{'h', 2}, {'m', 5}})},
        {"1 year 2 months 3 weeks 4 days", make({{'Y', 1}, {'O', 2}, {'W', 3}, {'D', 4}})},
        {"1y1mo1w1d1h1m1s1ms1us1ns", make({{'Y', 1}, {'O', 1}, {'W', 1}, {'D', 1}, {'h', 1}, {'m', 1}, {'s', 1},
                                           {'l', 1}, {'u', 1}, {'n', 1}})},
        {"3yrs 2mos 1wk", make({{'Y', 3}, {'O', 2}, {'W', 1}})},
        {"1 hr 2 mins 3 secs", make({{'h', 1}, {'m', 2}, {'s', 3}})},
        {"5 msec 6 usec 7 nsec", make({{'l', 5}, {'u', 6}, {'n', 7}})},
        {"6\xC2\xB5s", make({{'u', 6}})},
        {"90s", make({{'s', 90}})},
        {"1w", make({{'W', 1}})},
        {"1mo", make({{'O', 1}})},
        {"-30m", make({{'m', -30}})},
        {"- 30m", make({{'m', -30}})},
        {"+2h", make({{'h', 2}})},
        {"2h ago", make({{'h', -2}})},
        {"1 day 2 hours ago", make({{'D', -1}, {'h', -2}})},
        {"1.5h", make({{'h', 1}, {'m', 30}})},
        {"1,25m", make({{'m', 1}, {'s', 15}})},
        {"0.5s", make({{'l', 500}})},
        {"1.000000001s", make({{'s', 1}, {'n', 1}})},
        {"01:30:00", make({{'h', 1}, {'m', 30}})},
        {"1d 02:03:04.5", make({{'D', 1}, {'h', 2}, {'m', 3}, {'s', 4}, {'l', 500}})},
        {"0s", Span{}},
        {"PT2H", make({{'h', 2}})},
        {"P1D", make({{'D', 1}})},
        {"P1DT12H", make({{'D', 1}, {'h', 12}})},
        {"pt1m", make({{'m', 1}})},
        {"P1Y2M3W4DT5H6M7S", make({{'Y', 1}, {'O', 2}, {'W', 3}, {'D', 4}, {'h', 5}, {'m', 6}, {'s', 7}})},
        {"PT1.5S", make({{'s', 1}, {'l', 500}})},
        {"PT0,5H", make({{'m', 30}})},
        {"-P1D", make({{'D', -1}})},
        {"P19998Y", years(19998)},
    };
    for (const auto& c : cases) {
        const auto span = read_span(c.text);
        // Fatal, since the next line dereferences the result; the loop stops at the first text
        // that is refused.
        ASSERT_TRUE(span) << c.text << ": " << span.error();
        EXPECT_EQ(*span, c.span) << c.text;
    }
}

struct Refused {
    std::string text;
    std::string reason;
};

// Two limits in the messages can be derived: 19998 is the distance between the years -9999 and
// 9999, and 175307616 hours are 7304484 days, the length of the whole range from the start of
// -9999 to the end of 9999.
TEST(ReadSpan, RefusesWithReason) {
    const std::vector<Refused> cases{
        {"", "an empty text is not a duration"},
        {"2", "expected a unit such as y, mo, w, d, h, m, s, ms, us or ns, but found the end of the text"},
        {"2x", "expected a unit such as y, mo, w, d, h, m, s, ms, us or ns at \"x\""},
        {"2 hoursx", "expected a unit such as y, mo, w, d, h, m, s, ms, us or ns at \"hoursx\""},
        {"h", "expected a number at \"h\""},
        {"tomorrow", "expected a number at \"tomorrow\""},
        {"30m 1h", "the unit hours is given twice or after a smaller unit"},
        {"1h 1h", "the unit hours is given twice or after a smaller unit"},
        {"1.5d", "a fraction is only allowed on hours, minutes, seconds, milliseconds or microseconds, not on days"},
        {"1.5h 3m", "no unit may follow a fraction or HH:MM:SS, found \"3m\""},
        {"1.0000000001s", "a fraction has at most nine digits"},
        {"-2h ago", "a sign and \"ago\" cannot both be given"},
        {"2h,", "expected a unit after \",\", but found the end of the text"},
        {"2h foo", "expected a number at \"foo\""},
        {"ago", "expected a duration such as 2h, 1d 2h or PT2H at \"ago\""},
        {"1h 01:00:00", "HH:MM:SS may only follow days or larger units"},
        {"01:60:00", "60 is not a valid number of minutes or seconds in HH:MM:SS"},
        {"1:2:3", "expected two digits in HH:MM:SS at \"2:3\""},
        {"99999999999999999999s", "the number 99999999999999999999 is too big"},
        {"19999y", "19999 years is out of range (at most 19998)"},
        {"175307617h", "175307617 hours is out of range (at most 175307616)"},
        {"P", "an ISO 8601 duration needs at least one unit"},
        {"PT", "expected at least one hour, minute or second unit after \"T\""},
        {"P1H", "expected one of the designators Y, M, W, D or T at \"H\""},
        {"PT1D", "expected one of the designators H, M or S at \"D\""},
        {"P1D1Y", "the unit years is given twice or after a smaller unit"},
        {"P1.5D", "a fraction is not allowed on days"},
        {"PT1.5H2M", "no unit may follow a unit with a fraction"},
        {"P1D ", "expected a number at \" \""},
        {"--2h", "expected a number at \"-2h\""},
    };
    for (const auto& c : cases) {
        const auto span = read_span(c.text);
        ASSERT_FALSE(span) << c.text;
        EXPECT_EQ(span.error(), c.reason) << c.text;
    }
}

TEST(ExactLength, CountsDaysAndWeeksAndRefusesMonthsAndYears) {
    auto week = exact_length(make({{'W', 1}}));
    ASSERT_TRUE(week);
    EXPECT_EQ(week->seconds, 7 * 86'400);
    // The 1500 ms carry one second into the total and leave 500'000'000 ns, to which the 7 ns are
    // added.
    auto mixed = exact_length(make({{'D', 1}, {'h', 1}, {'l', 1500}, {'n', 7}}));
    ASSERT_TRUE(mixed);
    EXPECT_EQ(mixed->seconds, 86'400 + 3'600 + 1);
    EXPECT_EQ(mixed->nanoseconds, 500'000'007U);
    auto negative = exact_length(make({{'s', -1}, {'l', -500}}));
    ASSERT_TRUE(negative);
    EXPECT_EQ(negative->seconds, -2);  // -1.5 s floored
    // The nanoseconds count forward from the floored second: -2 s + 0.5 s = -1.5 s.
    EXPECT_EQ(negative->nanoseconds, 500'000'000U);
    // A month has 28 to 31 days and a year 365 or 366, so without a start date neither has one
    // length; the sign makes no difference.
    EXPECT_FALSE(exact_length(make({{'O', 1}})));
    EXPECT_FALSE(exact_length(years(-1)));
}

TEST(ExactLength, LargestSpansDoNotOverflow) {
    const Span largest = trelm_quorvix::timespec::span_limits;
    Span all_but_calendar = largest;
    // Years and months have to be zero here, or exact_length would refuse the span and the sum of
    // the other limits would go unchecked.
    all_but_calendar.years = 0;
    all_but_calendar.months = 0;
    const auto length = exact_length(all_but_calendar);
    ASSERT_TRUE(length);
    // With the remaining fields at their upper limits the total has to be positive; a sum that
    // wrapped around to a negative number fails here.
    EXPECT_GT(length->seconds, 0);
}

}  // namespace
