// A UTC instant with nanosecond precision over the years -9999 to 9999.
#pragma once

#include "ostrel/json/debug.hpp"
#include "ostrel/json/forms.hpp"

#include <fmt/format.h>

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace ostrel::wire {

/// A UTC instant: whole seconds since 1970-01-01T00:00:00Z and a nanosecond part from 0 to 999999999,
/// from -9999-01-01T00:00:00Z to 9999-12-31T23:59:59.999999999Z.
class Timestamp {
public:
    static constexpr std::int64_t min_seconds = -377705116800;
    static constexpr std::int64_t max_seconds = 253402300799;

    /// 1970-01-01T00:00:00Z.
    constexpr Timestamp() = default;

    /// The instant `seconds` and `nanoseconds` after the epoch; none outside the range or for a
    /// nanosecond part above 999999999.
    [[nodiscard]] static constexpr std::optional<Timestamp> from_parts(std::int64_t seconds,
                                                                       std::uint32_t nanoseconds) {
        if (seconds < min_seconds || seconds > max_seconds || nanoseconds > 999'999'999U) {
            return std::nullopt;
        }
        return Timestamp(seconds, nanoseconds);
    }
    /// A JSON number of seconds since the epoch: multiplied by 1e9 in double, truncated toward zero to
    /// whole nanoseconds, split into seconds and nanoseconds; none when the seconds fall outside the range.
    [[nodiscard]] static std::optional<Timestamp> from_unix_seconds(double seconds);
    /// An instant of the system clock (always within the range).
    [[nodiscard]] static Timestamp from_sys(std::chrono::sys_time<std::chrono::nanoseconds> t);

    [[nodiscard]] constexpr std::int64_t seconds() const noexcept { return seconds_; }
    [[nodiscard]] constexpr std::uint32_t nanoseconds() const noexcept { return nanoseconds_; }

    /// Seconds since the epoch: the nanosecond count converted to the nearest double, divided by 1e9.
    [[nodiscard]] double to_unix_seconds() const;
    /// RFC 3339 in UTC, with 0, 3, 6 or 9 fractional digits as needed: "2023-11-14T22:13:20.500Z".
    [[nodiscard]] std::string to_rfc3339() const;

    friend constexpr auto operator<=>(const Timestamp&, const Timestamp&) = default;

private:
    constexpr Timestamp(std::int64_t s, std::uint32_t ns) : seconds_(s), nanoseconds_(ns) {}

    std::int64_t seconds_ = 0;
    std::uint32_t nanoseconds_ = 0;
};

/// Diagnostic text: the RFC 3339 form.
void debug_value(json::DebugWriter& w, const Timestamp& t);

}  // namespace ostrel::wire

namespace ostrel::json {
template <>
inline constexpr bool explicit_optional_form<wire::Timestamp> = true;
}  // namespace ostrel::json

template <>
struct fmt::formatter<ostrel::wire::Timestamp> : fmt::formatter<std::string_view> {
    template <class Ctx>
    auto format(const ostrel::wire::Timestamp& t, Ctx& ctx) const {
        return fmt::formatter<std::string_view>::format(t.to_rfc3339(), ctx);
    }
};
