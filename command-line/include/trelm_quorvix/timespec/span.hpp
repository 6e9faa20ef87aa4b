// Spans of calendar and clock units, and the reader of span texts (friendly and ISO 8601).
#pragma once

#include <tl/expected.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace trelm_quorvix::timespec {

/// A signed amount of calendar units (years, months, weeks, days) and clock units (hours down to nanoseconds),
/// each held separately: added to a local time, 1 day keeps the wall-clock time while 24 hours keeps the
/// elapsed time. All non-zero units share one sign.
struct Span {
    std::int64_t years = 0;
    std::int64_t months = 0;
    std::int64_t weeks = 0;
    std::int64_t days = 0;
    std::int64_t hours = 0;
    std::int64_t minutes = 0;
    std::int64_t seconds = 0;
    std::int64_t milliseconds = 0;
    std::int64_t microseconds = 0;
    std::int64_t nanoseconds = 0;

    friend constexpr bool operator==(const Span&, const Span&) = default;

    /// True when every unit is zero.
    [[nodiscard]] constexpr bool is_zero() const noexcept { return *this == Span{}; }
    /// True when years, months, weeks or days are not zero.
    [[nodiscard]] constexpr bool has_calendar_units() const noexcept {
        return years != 0 || months != 0 || weeks != 0 || days != 0;
    }
};

/// The largest magnitude of each unit: together they stay within about 20,000 years.
inline constexpr Span span_limits{19'998,         239'976,         1'043'497,           7'304'484,
                                  175'307'616,    10'518'456'960,  631'107'417'600,     631'107'417'600'000,
                                  631'107'417'600'000'000,         9'223'372'036'854'775'807};

/// Reads a span text without trimming or sign preprocessing: an ISO 8601 duration when the first character
/// after an optional sign is "P" or "p" (PT2H, -P1DT12H, PT1.5S), otherwise the friendly format (2h, 1d 2h,
/// 1h30m, 30 minutes, 2 hours, 5 minutes ago, 1d 02:30:00, 01:30:00). Fails with the reason in words.
[[nodiscard]] tl::expected<Span, std::string> read_span(std::string_view text);

/// A signed exact length: seconds (floored) and the nanoseconds after them (0 to 999,999,999).
struct ExactLength {
    std::int64_t seconds = 0;
    std::uint32_t nanoseconds = 0;
};

/// The clock units of the span (hours and smaller) as one exact length; calendar units are ignored.
[[nodiscard]] ExactLength clock_length(const Span& span) noexcept;

/// The whole span as an exact length, a week counted as 7 days and a day as 24 hours. Fails with the reason
/// for spans with years or months, whose length depends on the date they start from.
[[nodiscard]] tl::expected<ExactLength, std::string> exact_length(const Span& span);

}  // namespace trelm_quorvix::timespec
