// Instants on the UTC timeline for the years -9999 to 9999, with nanosecond precision.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace trelm_quorvix::timespec {

/// A point on the UTC timeline: whole seconds since the Unix epoch (floored) and the nanoseconds after them.
/// Valid instants lie between `Instant::min()` (-9999-01-01T00:00:00Z) and `Instant::max()`
/// (9999-12-31T23:59:59.999999999Z).
struct Instant {
    std::int64_t seconds = 0;
    std::uint32_t nanoseconds = 0;

    friend constexpr auto operator<=>(const Instant&, const Instant&) = default;

    static constexpr std::int64_t min_seconds = -377'705'116'800;  // -9999-01-01T00:00:00Z
    static constexpr std::int64_t max_seconds = 253'402'300'799;   // 9999-12-31T23:59:59Z

    [[nodiscard]] static constexpr Instant min() noexcept { return {min_seconds, 0}; }
    [[nodiscard]] static constexpr Instant max() noexcept { return {max_seconds, 999'999'999}; }

    /// True when the instant lies in the representable range and its nanoseconds are below one second.
    [[nodiscard]] constexpr bool valid() const noexcept {
        return seconds >= min_seconds && seconds <= max_seconds && nanoseconds < 1'000'000'000;
    }

    /// The instant of whole Unix seconds, or nothing outside the representable range.
    [[nodiscard]] static std::optional<Instant> from_unix_seconds(std::int64_t unix_seconds) noexcept;
};

/// The current instant of the system wall clock.
[[nodiscard]] Instant current_instant() noexcept;

/// RFC 3339 in UTC: "2026-11-26T08:00:00Z", with a fraction only when the nanoseconds are not zero (trailing
/// zeros dropped, "2026-11-26T08:00:00.5Z"); years before 0 or after 9999 are written with a sign and six digits.
[[nodiscard]] std::string to_rfc3339(Instant instant);

}  // namespace trelm_quorvix::timespec
