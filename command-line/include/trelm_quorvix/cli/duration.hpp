// Durations of the time-out options and their parser.
#pragma once

#include <tl/expected.hpp>

#include <chrono>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace trelm_quorvix::cli {

/// An unsigned exact length of time: whole seconds and a nanosecond part below one second.
struct Duration {
    std::uint64_t seconds = 0;
    std::uint32_t nanoseconds = 0;

    friend constexpr auto operator<=>(const Duration&, const Duration&) = default;

    /// The duration as a std::chrono count of nanoseconds, saturated at its maximum (about 292 years).
    [[nodiscard]] std::chrono::nanoseconds to_chrono() const noexcept;
};

/// Reads a time-out text: a friendly duration (90s, 2m, 1h 30m) or an ISO 8601 duration (PT1M), a day counted
/// as 24 hours and a week as 7 days. Fails with the message to show for months, years, negative values or
/// text that is not a duration.
[[nodiscard]] tl::expected<Duration, std::string> parse_duration(std::string_view text);

}  // namespace trelm_quorvix::cli
