// Time expressions: keywords, timestamps with offset, civil dates and times in a zone, spans from now.
#include "trelm_quorvix/timespec.hpp"

#include <date/date.h>

#include <algorithm>
#include <array>

namespace trelm_quorvix::timespec {
namespace {

// Turns user-written time expressions into instants and moves instants by spans. An expression is
// tried as a keyword, then as a civil date or time, then as a span from now; the order matters
// because the first form that fits wins. CivilReader only splits and checks the text, and the
// callers turn its fields into an instant through the written offset or the zone. Local seconds
// are counted from 1970-01-01T00:00 on the local clock and become an instant by subtracting an
// offset. Results pass through make_instant, which refuses what lies outside the instant range.
constexpr std::int64_t seconds_per_day = 86'400;
constexpr int min_year = -9999;
constexpr int max_year = 9999;

constexpr std::string_view out_of_range = "the result lies outside the years -9999 to 9999";
constexpr std::string_view generic_reason =
    "expected now, a duration (2h), a date/time (2026-11-26 08:00), an RFC 3339 timestamp, next-workday or next-week";

// Rounds down for a positive b, so days before 1970 and months before year 0 still leave a
// remainder that is not negative.
constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0 && a < 0) ? 1 : 0); }

std::int64_t days_from_civil(int year, unsigned month, unsigned day) {
    return date::sys_days{date::year{year} / date::month{month} / date::day{day}}.time_since_epoch().count();
}

// Civil date of Unix days, for days within a few times the instant range.
date::year_month_day civil_from_days(std::int64_t days) {
    // Eleven million days is roughly 30,000 years, which fits both the int and the 16-bit year of
    // the date library. A clamped day still has a year beyond 9999 in size, so the callers' range
    // checks refuse it.
    const auto clamped = static_cast<int>(std::clamp<std::int64_t>(days, -11'000'000, 11'000'000));
    return date::year_month_day{date::sys_days{date::days{clamped}}};
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_space(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<Instant> make_instant(std::int64_t seconds, std::uint32_t nanoseconds) {
    const Instant instant{seconds, nanoseconds};
    return instant.valid() ? std::optional<Instant>(instant) : std::nullopt;
}

// A date, optionally with a time of day and an offset, as written in RFC 3339 / ISO 8601:
//   date   = YYYY-MM-DD | YYYYMMDD | (+|-)YYYYYY-MM-DD | (+|-)YYYYYYMMDD
//   time   = HH[:MM[:SS[frac]]] | HH[MM[SS[frac]]]      frac = ("." | ",") digits{1,9}
//   offset = "Z" | "z" | (+|-)HH[[:]MM[[:]SS]]
//   text   = date [("T" | "t" | " ") time [offset]]
struct Civil {
    // The defaults stand for midnight on the first of January, so a date without a time needs no
    // further filling in.
    int year = 0;
    unsigned month = 1;
    unsigned day = 1;
    bool has_time = false;
    std::int64_t second_of_day = 0;
    std::uint32_t nanoseconds = 0;
    bool has_offset = false;
    // Seconds east of UTC, negative to the west; it is subtracted from the local seconds to reach
    // UTC.
    std::int32_t offset = 0;
};

// Reads its text once from left to right, with pos_ marking the next unread character. A failed
// step may leave pos_ in the middle and the Civil half filled, so read() then hands out nothing.
// The text is only viewed and must outlive the reader.
class CivilReader {
public:
    explicit CivilReader(std::string_view text) : text_(text) {}

    std::optional<Civil> read() {
        Civil civil;
        if (!read_date(civil)) {
            return std::nullopt;
        }
        if (at_end()) {
            return civil;
        }
        // A bare date cannot carry an offset: "2026-11-26Z" ends here.
        if (peek() != 'T' && peek() != 't' && peek() != ' ') {
            return std::nullopt;
        }
        ++pos_;
        if (!read_time(civil)) {
            return std::nullopt;
        }
        if (!at_end() && !read_offset(civil)) {
            return std::nullopt;
        }
        // Leftover characters refuse the whole text, which lets the caller try it as a span.
        if (!at_end()) {
            return std::nullopt;
        }
        return civil;
    }

private:
    [[nodiscard]] bool at_end() const { return pos_ >= text_.size(); }
    // The null character at the end matches none of the expected separators, so callers need no
    // bounds check of their own.
    [[nodiscard]] char peek() const { return at_end() ? '\0' : text_[pos_]; }
    [[nodiscard]] bool digit_at(std::size_t k) const {
        return pos_ + k < text_.size() && text_[pos_ + k] >= '0' && text_[pos_ + k] <= '9';
    }

    // Takes exactly count digits or none: pos_ moves only once all of them are found. Counts here
    // go up to 6, so the int cannot overflow.
    std::optional<int> digits(std::size_t count) {
        int value = 0;
        for (std::size_t k = 0; k < count; ++k) {
            if (!digit_at(k)) {
                return std::nullopt;
            }
            value = value * 10 + (text_[pos_ + k] - '0');
        }
        pos_ += count;
        return value;
    }

    bool read_date(Civil& civil) {
        int sign = 1;
        std::optional<int> year;
        if (peek() == '+' || peek() == '-') {
            sign = peek() == '-' ? -1 : 1;
            ++pos_;
            // A signed year has exactly six digits, as in "+002026-11-26"; an unsigned one has
            // four.
            year = digits(6);
            if (year && sign < 0 && *year == 0) {
                return false;  // -000000 is not a year
            }
        } else {
            year = digits(4);
        }
        if (!year) {
            return false;
        }
        civil.year = sign * *year;
        // The dash after the year decides the form for the rest of the date. With it a second dash
        // is required, so "2026-1126" fails; without it "202611-26" fails because the day must
        // start with a digit.
        const bool extended = peek() == '-';
        if (extended) {
            ++pos_;
        }
        const auto month = digits(2);
        if (!month || (extended && peek() != '-')) {
            return false;
        }
        if (extended) {
            ++pos_;
        }
        const auto day = digits(2);
        // Year and month are checked before the last day of the month is looked up below, which
        // needs a real month.
        if (!day || civil.year < min_year || civil.year > max_year || *month < 1 || *month > 12 || *day < 1) {
            return false;
        }
        civil.month = static_cast<unsigned>(*month);
        civil.day = static_cast<unsigned>(*day);
        const auto last = date::year_month_day_last{date::year{civil.year} / date::month{civil.month} / date::last};
        // Leap years are covered by the calendar: 2026-02-29 fails because that month ends on the
        // 28th.
        return civil.day <= static_cast<unsigned>(last.day());
    }

    bool read_time(Civil& civil) {
        const auto hour = digits(2);
        if (!hour || *hour > 23) {
            return false;
        }
        civil.has_time = true;
        civil.second_of_day = *hour * 3600;
        const bool extended = peek() == ':';
        // With neither a colon nor a digit the time ends at the hour, and the rest is left for the
        // offset, as in "08+02".
        if (!extended && !digit_at(0)) {
            return true;
        }
        if (extended) {
            ++pos_;
        }
        const auto minute = digits(2);
        if (!minute || *minute > 59) {
            return false;
        }
        civil.second_of_day += *minute * 60;
        // The seconds must follow the form of the minutes. In "08:0030" the time stops after 08:00
        // and the leftover "30" then fails as an offset.
        if (extended ? peek() != ':' : !digit_at(0)) {
            return true;
        }
        if (extended) {
            ++pos_;
        }
        const auto second = digits(2);
        if (!second || *second > 60) {
            return false;
        }
        civil.second_of_day += std::min(*second, 59);  // a leap second reads as the second before it
        // A separator without a digit behind it stays unread, and read() then refuses the text.
        if ((peek() == '.' || peek() == ',') && digit_at(1)) {
            ++pos_;
            std::uint32_t value = 0;
            std::size_t count = 0;
            while (digit_at(0)) {
                // A tenth digit refuses the text instead of being rounded away; nine digits also
                // keep value within 32 bits.
                if (count == 9) {
                    return false;
                }
                value = value * 10 + static_cast<std::uint32_t>(text_[pos_] - '0');
                ++pos_;
                ++count;
            }
            // Scales the fraction to nanoseconds: ".25" gives 25 after two digits, and seven more
            // factors of ten make 250,000,000.
            for (; count < 9; ++count) {
                value *= 10;
            }
            civil.nanoseconds = value;
        }
        return true;
    }

    bool read_offset(Civil& civil) {
        civil.has_offset = true;
        if (peek() == 'Z' || peek() == 'z') {
            ++pos_;
            return true;
        }
        if (peek() != '+' && peek() != '-') {
            return false;
        }
        const int sign = peek() == '-' ? -1 : 1;
        ++pos_;
        const auto hours = digits(2);
        if (!hours || *hours > 25) {
            return false;
        }
        int total = *hours * 3600;
        int scale = 60;
        // The first round reads minutes and the second seconds, each with an optional colon before
        // it. "+05:30" gives 18000 + 30 * 60 = 19800. A colon with no digits after it fails.
        for (int part = 0; part < 2 && !at_end(); ++part) {
            if (peek() == ':') {
                ++pos_;
            }
            const auto value = digits(2);
            if (!value || *value > 59) {
                return false;
            }
            total += *value * scale;
            scale = 1;
        }
        civil.offset = sign * total;
        return true;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// The first instant of a local date: midnight, or the end of the gap when the day starts in one.
std::optional<Instant> start_of_day(const TimeZone& zone, std::int64_t days) {
    const std::int64_t local = days * seconds_per_day;
    const LocalInfo info = zone.local_info(local);
    if (info.kind == LocalInfo::Kind::gap) {
        // Shifting midnight by the old offset would overshoot when the gap opens before midnight.
        // With a gap from 23:30 to 00:30 it would give 01:00, while the transition gives 00:30,
        // the first time on that date.
        return make_instant(info.transition, 0);
    }
    return make_instant(local - info.first_offset, 0);
}

std::optional<Instant> plus(Instant start, ExactLength length) {
    std::int64_t nanos = static_cast<std::int64_t>(start.nanoseconds) + length.nanoseconds;
    // 700,000,000 + 600,000,000 ns carries 1 s and leaves 300,000,000 ns. The sum must not be
    // negative, since the remainder is cast to an unsigned type.
    const std::int64_t carry = nanos / 1'000'000'000;
    nanos %= 1'000'000'000;
    // Both seconds are far below 2^62 for valid instants and spans, so the sum cannot overflow.
    return make_instant(start.seconds + length.seconds + carry, static_cast<std::uint32_t>(nanos));
}

}  // namespace

LocalTime to_local(Instant instant, const TimeZone& zone) {
    // The result is a local clock reading and not an instant; resolve_local leads back.
    return LocalTime{instant.seconds + zone.offset_at(instant.seconds), instant.nanoseconds};
}

std::optional<Instant> resolve_local(const TimeZone& zone, std::int64_t local_seconds, std::uint32_t nanoseconds) {
    // Unique: the one offset. Gap: the offset before it, which moves the time forward by the gap's length.
    // Overlap: the offset before the transition, which gives the earlier instant.
    const LocalInfo info = zone.local_info(local_seconds);
    // With a gap from 02:00 to 03:00 and the offset going from +1 h to +2 h, 02:30 becomes 01:30
    // UTC, which the local clock shows as 03:30.
    return make_instant(local_seconds - info.first_offset, nanoseconds);
}

error::Result<Span> parse_span(std::string_view input) {
    std::string_view text = trim(input);
    while (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    auto span = read_span(text);
    if (!span) {
        // The error carries the input as written, including the blanks and plus signs removed
        // above.
        return tl::make_unexpected(invalid(input, span.error()));
    }
    return *span;
}

error::Result<Instant> add_span(Instant start, const Span& span, std::string_view input, const TimeZone& zone) {
    Instant base = start;
    // Years, months, weeks and days move the local date and keep the time of day, even when the
    // zone offset changes on the way. The clock part is added afterwards as an exact length, so
    // the order of the two steps affects the result.
    if (span.has_calendar_units()) {
        const LocalTime local = to_local(start, zone);
        const std::int64_t days = floor_div(local.seconds, seconds_per_day);
        const std::int64_t second_of_day = local.seconds - days * seconds_per_day;
        const date::year_month_day ymd = civil_from_days(days);
        // Bounded by the span limits: no overflow in these sums.
        const std::int64_t months = static_cast<std::int64_t>(static_cast<int>(ymd.year())) * 12 +
                                    static_cast<unsigned>(ymd.month()) - 1 + span.years * 12 + span.months;
        // The month sum counts from January of year 0. November 2026 plus 3 months is 2026 * 12 +
        // 10 + 3 = 24325, which gives year 2027 and, from the remainder 1, month 2.
        const std::int64_t year = floor_div(months, 12);
        // Has to come before the year is narrowed to int and handed to the date library.
        if (year < min_year || year > max_year) {
            return tl::make_unexpected(invalid(input, out_of_range));
        }
        const auto month = static_cast<unsigned>(months - year * 12 + 1);
        const auto last = date::year_month_day_last{date::year{static_cast<int>(year)} / date::month{month} / date::last};
        // A day missing from the target month becomes its last day: 31 January 2026 plus one month
        // is 28 February. Weeks and days are added only after this, so one month and one day gives
        // 1 March.
        const unsigned day = std::min(static_cast<unsigned>(ymd.day()), static_cast<unsigned>(last.day()));
        const std::int64_t new_days =
            days_from_civil(static_cast<int>(year), month, day) + span.weeks * 7 + span.days;
        const int new_year = static_cast<int>(civil_from_days(new_days).year());
        if (new_days < days_from_civil(min_year, 1, 1) || new_year > max_year) {
            return tl::make_unexpected(invalid(input, out_of_range));
        }
        const auto resolved = resolve_local(zone, new_days * seconds_per_day + second_of_day, local.nanoseconds);
        if (!resolved) {
            return tl::make_unexpected(invalid(input, out_of_range));
        }
        base = *resolved;
    }
    const auto result = plus(base, clock_length(span));
    if (!result) {
        return tl::make_unexpected(invalid(input, out_of_range));
    }
    return *result;
}

error::Result<Instant> add_span(Instant start, const Span& span, std::string_view input) {
    return add_span(start, span, input, system_zone());
}

error::Result<Instant> next_workday_at(Instant now, const TimeZone& zone, std::chrono::nanoseconds at, bool next_week) {
    constexpr std::string_view input = "next workday";
    const auto at_ns = at.count();
    if (at_ns < 0 || at_ns >= seconds_per_day * 1'000'000'000) {
        return tl::make_unexpected(invalid(input, "the time of day must lie between 00:00 and 24:00"));
    }
    // Today is the date on the zone's clock, which can differ from the UTC date.
    std::int64_t days = floor_div(to_local(now, zone).seconds, seconds_per_day);
    for (;;) {
        // The search starts with tomorrow, so today is never chosen, even if the time of day is
        // still ahead. From a Friday it reaches Monday; with next_week a Monday leads to the
        // Monday seven days later.
        ++days;
        const date::weekday weekday{date::sys_days{date::days{static_cast<int>(std::clamp<std::int64_t>(
            days, -11'000'000, 11'000'000))}}};
        const bool workday = weekday != date::Saturday && weekday != date::Sunday;
        if (workday && (!next_week || weekday == date::Monday)) {
            break;
        }
    }
    if (static_cast<int>(civil_from_days(days).year()) > max_year) {
        return tl::make_unexpected(invalid(input, "the date lies after the year 9999"));
    }
    const auto resolved = resolve_local(zone, days * seconds_per_day + at_ns / 1'000'000'000,
                                        static_cast<std::uint32_t>(at_ns % 1'000'000'000));
    if (!resolved) {
        return tl::make_unexpected(invalid(input, out_of_range));
    }
    return *resolved;
}

std::optional<Instant> parse_timestamp(std::string_view text) {
    const auto civil = CivilReader(text).read();
    // There is no zone to fall back on here, so text without a time or an offset gives no instant.
    if (!civil || !civil->has_time || !civil->has_offset) {
        return std::nullopt;
    }
    const std::int64_t days = days_from_civil(civil->year, civil->month, civil->day);
    // 08:00 with offset +02:00 becomes 06:00 UTC.
    return make_instant(days * seconds_per_day + civil->second_of_day - civil->offset, civil->nanoseconds);
}

error::Result<Instant> parse_time(std::string_view input, Instant now, const TimeZone& zone) {
    const std::string_view text = trim(input);
    if (text == "now") {
        return now;
    }
    if (text == "next-workday" || text == "next_workday") {
        return next_workday_at(now, zone, workday_time, false);
    }
    if (text == "next-week" || text == "next_week") {
        return next_workday_at(now, zone, workday_time, true);
    }
    // "20261126" is taken as a date here and never reaches the span parser, while "2h" fails at
    // the four-digit year and falls through to it.
    if (const auto civil = CivilReader(text).read()) {
        const std::int64_t days = days_from_civil(civil->year, civil->month, civil->day);
        if (civil->has_offset) {
            // Outside the range it is not a timestamp; like any other text it may still be a span.
            if (const auto instant =
                    make_instant(days * seconds_per_day + civil->second_of_day - civil->offset, civil->nanoseconds)) {
                return *instant;
            }
        } else if (civil->has_time) {
            const auto instant = resolve_local(zone, days * seconds_per_day + civil->second_of_day, civil->nanoseconds);
            if (!instant) {
                return tl::make_unexpected(invalid(input, out_of_range));
            }
            return *instant;
        } else {
            const auto instant = start_of_day(zone, days);
            if (!instant) {
                return tl::make_unexpected(invalid(input, out_of_range));
            }
            return *instant;
        }
    }
    // The span parser's own reason is dropped, since the text may have been meant as another form;
    // the general hint below replaces it. A range error from add_span is passed on.
    if (const auto span = parse_span(input)) {
        return add_span(now, *span, input, zone);
    }
    return tl::make_unexpected(invalid(input, generic_reason));
}

error::Result<Instant> parse_time(std::string_view input, Instant now) {
    return parse_time(input, now, system_zone());
}

}  // namespace trelm_quorvix::timespec
