// Timestamps: conversion from and to seconds since the epoch, and their RFC 3339 text.
#include "ostrel/wire/timestamp.hpp"

#include <cmath>

namespace ostrel::wire {

namespace {

// Keeps a timestamp as whole seconds plus nanoseconds from 0 to 999999999, where the nanoseconds
// always count forward, even before 1970. Each conversion into that form divides toward zero and
// then borrows one second if the remainder is negative. The 128-bit types hold nanosecond totals
// that do not fit 64 bits. Text output splits the seconds into days and time of day, and
// civil_from_days turns the day count into a date.
__extension__ using Int128 = __int128;
__extension__ using UInt128 = unsigned __int128;

constexpr std::int64_t nanos_per_second = 1'000'000'000;

struct Civil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

// The proleptic Gregorian date of a day count since 1970-01-01.
Civil civil_from_days(std::int64_t z) {
    // Moves day zero to 0000-03-01, so that a leap day falls at the end of a counted year. Day 0
    // of the epoch gives era 4, yoe 369, doy 306 and mp 10, hence 1970-01-01.
    z += 719468;
    // Division truncates toward zero, so negative days are shifted first to get the floor. That
    // keeps doe within 0 to 146096.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<std::uint64_t>(z - era * 146097);
    const std::uint64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::uint64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::uint64_t mp = (5 * doy + 2) / 153;
    const auto day = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
    const auto month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close a year counted from March, so they belong to the next calendar
    // year.
    const std::int64_t year = static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day};
}

}  // namespace

std::optional<Timestamp> Timestamp::from_unix_seconds(double seconds) {
    // Infinity stays infinite here and is clamped below like other huge values; only NaN needs its
    // own exit.
    const double product = seconds * 1e9;
    // Converting a double outside the 128-bit range would be undefined: clamp first.
    constexpr double limit = 0x1p127;
    Int128 nanos = 0;
    if (std::isnan(product)) {
        return std::nullopt;
    }
    if (product > -0x1p62 && product < 0x1p62) {
        // The common case fits 64 bits: no 128-bit division.
        const auto n = static_cast<std::int64_t>(product);
        std::int64_t whole = n / nanos_per_second;
        std::int64_t rest = n % nanos_per_second;
        // For -1.5 s the division gives -1 and -500000000, which the borrow turns into -2 and
        // 500000000.
        if (rest < 0) {
            whole -= 1;
            rest += nanos_per_second;
        }
        if (whole < min_seconds || whole > max_seconds) {
            return std::nullopt;
        }
        return Timestamp(whole, static_cast<std::uint32_t>(rest));
    }
    if (product >= limit) {
        // All bits but the top one set is the largest Int128; the negative branch derives the
        // smallest from it.
        nanos = static_cast<Int128>(~UInt128{0} >> 1);
    } else if (product <= -limit) {
        nanos = -static_cast<Int128>(~UInt128{0} >> 1) - 1;
    } else {
        nanos = static_cast<Int128>(product);
    }
    Int128 whole = nanos / nanos_per_second;
    Int128 rest = nanos % nanos_per_second;
    if (rest < 0) {
        whole -= 1;
        rest += nanos_per_second;
    }
    if (whole < min_seconds || whole > max_seconds) {
        return std::nullopt;
    }
    return Timestamp(static_cast<std::int64_t>(whole), static_cast<std::uint32_t>(rest));
}

Timestamp Timestamp::from_sys(std::chrono::sys_time<std::chrono::nanoseconds> t) {
    // No range check is made: 64-bit nanoseconds reach only about 292 years either side of 1970.
    const std::int64_t ns = t.time_since_epoch().count();
    std::int64_t s = ns / nanos_per_second;
    std::int64_t r = ns % nanos_per_second;
    if (r < 0) {
        s -= 1;
        r += nanos_per_second;
    }
    return Timestamp(s, static_cast<std::uint32_t>(r));
}

double Timestamp::to_unix_seconds() const {
    // Widening before the multiplication avoids overflow of 64 bits.
    const Int128 nanos = static_cast<Int128>(seconds_) * nanos_per_second + nanoseconds_;
    return static_cast<double>(nanos) / 1e9;
}

std::string Timestamp::to_rfc3339() const {
    std::int64_t days = seconds_ / 86400;
    std::int64_t in_day = seconds_ % 86400;
    // One second before the epoch becomes day -1 and second 86399, that is 1969-12-31T23:59:59.
    if (in_day < 0) {
        days -= 1;
        in_day += 86400;
    }
    const Civil c = civil_from_days(days);
    std::string out;
    // The sign is written apart so that the year still gets four digits; a width of 4 would count
    // the sign.
    if (c.year < 0) {
        fmt::format_to(std::back_inserter(out), "-{:04}", -c.year);
    } else {
        fmt::format_to(std::back_inserter(out), "{:04}", c.year);
    }
    fmt::format_to(std::back_inserter(out), "-{:02}-{:02}T{:02}:{:02}:{:02}", c.month, c.day, in_day / 3600,
                   in_day / 60 % 60, in_day % 60);
    if (nanoseconds_ != 0) {
        // The fraction takes the shortest of 3, 6 or 9 digits that loses nothing, so half a second
        // prints as ".500".
        if (nanoseconds_ % 1'000'000 == 0) {
            fmt::format_to(std::back_inserter(out), ".{:03}", nanoseconds_ / 1'000'000);
        } else if (nanoseconds_ % 1'000 == 0) {
            fmt::format_to(std::back_inserter(out), ".{:06}", nanoseconds_ / 1'000);
        } else {
            fmt::format_to(std::back_inserter(out), ".{:09}", nanoseconds_);
        }
    }
    out += 'Z';
    return out;
}

void debug_value(json::DebugWriter& w, const Timestamp& t) { w.raw(t.to_rfc3339()); }

}  // namespace ostrel::wire
