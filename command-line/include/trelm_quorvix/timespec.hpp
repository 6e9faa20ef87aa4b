// Time expressions: "now", next-workday, next-week, timestamps, civil dates and times, and durations from now.
#pragma once

#include "trelm_quorvix/error.hpp"
#include "trelm_quorvix/timespec/instant.hpp"
#include "trelm_quorvix/timespec/span.hpp"
#include "trelm_quorvix/timespec/zone.hpp"

#include <fmt/format.h>

#include <chrono>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string_view>

namespace trelm_quorvix::timespec {

/// The time of day of the workday keywords: 07:45 local time.
inline constexpr std::chrono::nanoseconds workday_time = std::chrono::hours(7) + std::chrono::minutes(45);

/// An InvalidTime error for `input` with the display text of `reason`.
template <class Reason>
[[nodiscard]] error::Error invalid(std::string_view input, const Reason& reason) {
    return error::Error::InvalidTime{std::string(input), fmt::format("{}", reason)};
}

/// Reads a time expression relative to `now` in `zone`: "now", "next-workday"/"next_workday",
/// "next-week"/"next_week", a timestamp with offset, a civil date and time or a civil date in the zone, or a
/// duration from now. Fails with InvalidTime.
[[nodiscard]] error::Result<Instant> parse_time(std::string_view input, Instant now, const TimeZone& zone);

/// `parse_time` in the process's zone.
[[nodiscard]] error::Result<Instant> parse_time(std::string_view input, Instant now);

/// Reads a span: white space trimmed, leading "+" characters dropped, then an ISO 8601 or friendly span.
/// Fails with InvalidTime carrying the input as given.
[[nodiscard]] error::Result<Span> parse_span(std::string_view input);

/// `start` plus `span` in `zone`: calendar units move the local date and keep the local time of day, clock
/// units add elapsed time. Fails with InvalidTime for `input` when the result leaves the representable range.
[[nodiscard]] error::Result<Instant> add_span(Instant start, const Span& span, std::string_view input,
                                              const TimeZone& zone);

/// `add_span` in the process's zone.
[[nodiscard]] error::Result<Instant> add_span(Instant start, const Span& span, std::string_view input);

/// The next workday (Monday to Friday; with `next_week` the next Monday) after the local date of `now`, at the
/// local time of day `at`. Fails with InvalidTime for the input "next workday" past the year 9999.
[[nodiscard]] error::Result<Instant> next_workday_at(Instant now, const TimeZone& zone, std::chrono::nanoseconds at,
                                                     bool next_week);

/// The instant of a wall-clock reading in `zone`: a time in a gap moves forward by the gap's length, a time
/// that occurs twice takes the earlier instant. Nothing outside the representable range.
[[nodiscard]] std::optional<Instant> resolve_local(const TimeZone& zone, std::int64_t local_seconds,
                                                   std::uint32_t nanoseconds);

/// The instant of an RFC 3339 timestamp with a time of day and an offset ("2024-05-01T12:00:00Z",
/// "2024-05-01T14:00:00+02:00"); nothing for any other text or outside the representable range.
[[nodiscard]] std::optional<Instant> parse_timestamp(std::string_view text);

/// A wall-clock reading: seconds since 1970-01-01T00:00 local time and the nanoseconds after them.
struct LocalTime {
    std::int64_t seconds = 0;
    std::uint32_t nanoseconds = 0;
};

/// The wall-clock reading of `instant` in `zone`.
[[nodiscard]] LocalTime to_local(Instant instant, const TimeZone& zone);


/// A UTC date-time of the object model: whole seconds since the Unix epoch and a nanosecond part.
template <class T>
concept UtcDateTime = requires(T t) {
    { t.seconds } -> std::convertible_to<std::int64_t>;
    { t.nanoseconds } -> std::convertible_to<std::uint32_t>;
};

/// The object model's date-time of the instant's whole seconds (the sub-second part dropped). Fails with
/// InvalidTime (input: the instant in RFC 3339, reason "timestamp was not in range") outside the years -9999 to
/// 9999, which no instant of this module reaches.
template <UtcDateTime T>
[[nodiscard]] error::Result<T> to_offset_date_time(Instant instant) {
    if (!Instant::from_unix_seconds(instant.seconds)) {
        return tl::make_unexpected(invalid(to_rfc3339(instant), "timestamp was not in range"));
    }
    T result{};
    result.seconds = instant.seconds;
    result.nanoseconds = 0;
    return result;
}

/// The instant of the date-time's whole Unix seconds (the sub-second part dropped), or nothing outside the
/// instant range.
template <UtcDateTime T>
[[nodiscard]] std::optional<Instant> from_offset_date_time(const T& date_time) {
    return Instant::from_unix_seconds(static_cast<std::int64_t>(date_time.seconds));
}

}  // namespace trelm_quorvix::timespec
