// Instants: range, current time and RFC 3339 text.
#include "trelm_quorvix/timespec/instant.hpp"

#include <date/date.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace trelm_quorvix::timespec {
namespace {

// Builds instants from Unix seconds or the system clock and writes them as UTC text. The range
// limits are tied to the calendar at compile time, so a changed bound fails the build. Seconds are
// rounded down throughout, which keeps the sub-second part and the time of day from going negative
// before 1970.
constexpr std::int64_t seconds_per_day = 86'400;

constexpr std::int64_t unix_days(int y, unsigned m, unsigned d) {
    return date::sys_days{date::year{y} / date::month{m} / date::day{d}}.time_since_epoch().count();
}

static_assert(Instant::min_seconds == unix_days(-9999, 1, 1) * seconds_per_day);
// The last valid second is the one before midnight after 9999-12-31.
static_assert(Instant::max_seconds == (unix_days(9999, 12, 31) + 1) * seconds_per_day - 1);

constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0 && (a < 0)) ? 1 : 0); }

}  // namespace

std::optional<Instant> Instant::from_unix_seconds(std::int64_t unix_seconds) noexcept {
    // Both limits are themselves valid.
    if (unix_seconds < min_seconds || unix_seconds > max_seconds) {
        return std::nullopt;
    }
    return Instant{unix_seconds, 0};
}

Instant current_instant() noexcept {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
    // One nanosecond before 1970 gives second -1 and 999,999,999 ns; plain division would leave a
    // negative remainder for the unsigned field.
    const std::int64_t seconds = floor_div(ns, 1'000'000'000);
    return Instant{seconds, static_cast<std::uint32_t>(ns - seconds * 1'000'000'000)};
}

std::string to_rfc3339(Instant instant) {
    const std::int64_t days = floor_div(instant.seconds, seconds_per_day);
    const std::int64_t second_of_day = instant.seconds - days * seconds_per_day;
    // Days beyond date's year range cannot come from a valid instant; clamp so the text stays well-formed.
    const auto clamped_days = static_cast<int>(std::clamp<std::int64_t>(days, -11'000'000, 11'000'000));
    const date::year_month_day ymd{date::sys_days{date::days{clamped_days}}};
    const int year = static_cast<int>(ymd.year());
    // Years 0 to 9999 take four digits, others a sign and six, so year -44 is written "-000044".
    std::string text = (year >= 0 && year <= 9999) ? fmt::format("{:04}", year)
                                                   : fmt::format("{}{:06}", year < 0 ? '-' : '+', std::abs(year));
    text += fmt::format("-{:02}-{:02}T{:02}:{:02}:{:02}", static_cast<unsigned>(ymd.month()),
                        static_cast<unsigned>(ymd.day()), second_of_day / 3600, second_of_day / 60 % 60,
                        second_of_day % 60);
    // Trailing zeros are dropped, so 250,000,000 ns becomes ".25". The test for zero also
    // guarantees that the loop stops at a nonzero digit before the text runs empty.
    if (instant.nanoseconds != 0) {
        std::string fraction = fmt::format("{:09}", instant.nanoseconds);
        while (fraction.back() == '0') {
            fraction.pop_back();
        }
        text += '.';
        text += fraction;
    }
    text += 'Z';
    return text;
}

}  // namespace trelm_quorvix::timespec
