// RFC 3339 row times, relative ages rounded to minutes, and local wall-clock times.
#include "trelm_quorvix/output/time_text.hpp"

#include <date/date.h>
#include <fmt/format.h>

#include <cstdint>
#include <string_view>

namespace trelm_quorvix::output {
namespace {

// Formats instants for display: UTC row times, ages relative to a reference moment, and local
// times with the age behind them. One helper does the calendar arithmetic for UTC and for local
// seconds, and the two-argument relative does the rounding that ages and local times share. The
// overloads without a reference moment or zone read the clock or the system zone and pass them to
// the full forms. Optional text that is absent or does not parse as a timestamp with offset comes
// out as "-".
constexpr std::int64_t seconds_per_day = 86'400;

// Rounds down for a positive b, so second -1 lands on day -1 (1969-12-31) and not on day 0.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0 && a < 0) ? 1 : 0); }

/// "YYYY-MM-DD HH:MM:SS" of seconds counted from 1970-01-01T00:00 (UTC or local).
/// "YYYY-MM-DD" `separator` "hh:mm:ss" `suffix`.
std::string civil_text(std::int64_t seconds, char separator, std::string_view suffix = {}) {
    const std::int64_t days = floor_div(seconds, seconds_per_day);
    const std::int64_t second_of_day = seconds - days * seconds_per_day;
    const date::year_month_day ymd{date::sys_days{date::days{days}}};
    const int year = static_cast<int>(ymd.year());
    if (year < 0 || year > 9999) {
        return fmt::format("{:04}-{:02}-{:02}{}{:02}:{:02}:{:02}{}", year, static_cast<unsigned>(ymd.month()),
                           static_cast<unsigned>(ymd.day()), separator, second_of_day / 3600,
                           second_of_day / 60 % 60, second_of_day % 60, suffix);
    }
    // The common case, written digit by digit: listings print two of these a row.
    std::string out = "0000-00-00T00:00:00";
    const auto put = [&out](std::size_t at, std::int64_t value, std::size_t width) {
        for (std::size_t i = width; i-- > 0; value /= 10) {
            out[at + i] = static_cast<char>('0' + value % 10);
        }
    };
    put(0, year, 4);
    put(5, static_cast<unsigned>(ymd.month()), 2);
    put(8, static_cast<unsigned>(ymd.day()), 2);
    out[10] = separator;
    put(11, second_of_day / 3600, 2);
    put(14, second_of_day / 60 % 60, 2);
    put(17, second_of_day % 60, 2);
    out.append(suffix);
    return out;
}

}  // namespace

std::string rfc3339_text(timespec::Instant instant) { return civil_text(instant.seconds, 'T', "Z"); }

std::optional<std::string> rfc3339(const std::optional<ostrel::wire::Timestamp>& timestamp) {
    if (!timestamp) {
        return std::nullopt;
    }
    // Every object-model timestamp lies in the instant range; the sub-second part is dropped.
    return rfc3339_text(timespec::Instant{timestamp->seconds(), 0});
}

std::string relative(timespec::Instant instant, timespec::Instant now) {
    // Both lie within the years -9999 to 9999, so the difference in seconds fits in 64 bits.
    std::int64_t seconds = instant.seconds - now.seconds;
    std::int64_t nanos = static_cast<std::int64_t>(instant.nanoseconds) - static_cast<std::int64_t>(now.nanoseconds);
    // Borrows a second so that nanos is never negative. For 10.2 s against 12.7 s, -2 s and
    // -500,000,000 ns become -3 s and +500,000,000 ns, which the branch below turns into 2 s and
    // 500,000,000 ns.
    if (nanos < 0) {
        nanos += 1'000'000'000;
        seconds -= 1;
    }
    // Must be taken before the sign is dropped below. Equal instants do not count as future and
    // read "<1m ago".
    const bool future = seconds > 0 || (seconds == 0 && nanos > 0);
    if (seconds < 0) {
        // |difference| = -(seconds + nanos/1e9)
        seconds = -seconds;
        if (nanos > 0) {
            seconds -= 1;
            nanos = 1'000'000'000 - nanos;
        }
    }
    // Minutes, rounded half away from zero: 30 s and more count as a whole minute.
    const bool half_or_more = seconds % 60 >= 30;
    // 89 s gives 1 minute and 90 s gives 2. Nanoseconds play no part, so 29.9 s still reads "<1m".
    const std::int64_t minutes = seconds / 60 + (half_or_more ? 1 : 0);
    std::string span;
    if (minutes == 0) {
        span = "<1m";
    } else {
        const std::int64_t d = minutes / 1440;
        const std::int64_t h = minutes / 60 % 24;
        const std::int64_t m = minutes % 60;
        // Units that are zero are left out: 1445 minutes split into 1, 0 and 5 and read "1d 5m".
        for (const auto& [value, unit] : {std::pair{d, 'd'}, std::pair{h, 'h'}, std::pair{m, 'm'}}) {
            if (value != 0) {
                if (!span.empty()) {
                    span += ' ';
                }
                span += fmt::format("{}{}", value, unit);
            }
        }
    }
    return future ? "in " + span : span + " ago";
}

std::string relative(timespec::Instant instant) { return relative(instant, timespec::current_instant()); }

std::string age(const std::optional<std::string>& text, timespec::Instant now) {
    const auto instant = text ? timespec::parse_timestamp(*text) : std::nullopt;
    return instant ? relative(*instant, now) : "-";
}

std::string age(const std::optional<std::string>& text) { return age(text, timespec::current_instant()); }

std::string human_time(const std::optional<std::string>& text, timespec::Instant now,
                       const timespec::TimeZone& zone) {
    const auto instant = text ? timespec::parse_timestamp(*text) : std::nullopt;
    if (!instant) {
        return "-";
    }
    // The zone offset is already added to these seconds, so civil_text can split them as if they
    // were UTC.
    const timespec::LocalTime local = timespec::to_local(*instant, zone);
    return fmt::format("{} ({})", civil_text(local.seconds, ' '), relative(*instant, now));
}

std::string human_time(const std::optional<std::string>& text) {
    return human_time(text, timespec::current_instant(), timespec::system_zone());
}

}  // namespace trelm_quorvix::output
