// A signed span of time with nanosecond precision.
#pragma once

#include "ostrel/json/debug.hpp"
#include "ostrel/json/forms.hpp"

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>

namespace ostrel::wire {

/// A signed duration: whole seconds (rounded down) and a nanosecond part from 0 to 999999999, so that
/// every signed 64-bit count of seconds is representable.
class Duration {
public:
    constexpr Duration() = default;

    [[nodiscard]] static constexpr Duration from_seconds(std::int64_t s) { return Duration(s, 0); }
    [[nodiscard]] static constexpr Duration from_nanoseconds(std::int64_t ns) {
        std::int64_t s = ns / 1'000'000'000;
        std::int64_t r = ns % 1'000'000'000;
        if (r < 0) {
            s -= 1;
            r += 1'000'000'000;
        }
        return Duration(s, static_cast<std::uint32_t>(r));
    }
    [[nodiscard]] static constexpr Duration from_chrono(std::chrono::nanoseconds d) {
        return from_nanoseconds(d.count());
    }

    /// The whole seconds with the fraction dropped toward zero: 90.7 s gives 90, -90.7 s gives -90.
    [[nodiscard]] constexpr std::int64_t whole_seconds() const noexcept {
        return seconds_ < 0 && nanoseconds_ > 0 ? seconds_ + 1 : seconds_;
    }
    /// The seconds rounded down, and the nanoseconds that follow them.
    [[nodiscard]] constexpr std::int64_t floor_seconds() const noexcept { return seconds_; }
    [[nodiscard]] constexpr std::uint32_t subsecond_nanoseconds() const noexcept { return nanoseconds_; }

    friend constexpr auto operator<=>(const Duration&, const Duration&) = default;

private:
    constexpr Duration(std::int64_t s, std::uint32_t ns) : seconds_(s), nanoseconds_(ns) {}

    std::int64_t seconds_ = 0;
    std::uint32_t nanoseconds_ = 0;
};

/// Diagnostic text: seconds with their fraction and "s", e.g. "300s", "-90.7s".
void debug_value(json::DebugWriter& w, const Duration& d);

}  // namespace ostrel::wire

namespace ostrel::json {
template <>
inline constexpr bool explicit_optional_form<wire::Duration> = true;
}  // namespace ostrel::json
