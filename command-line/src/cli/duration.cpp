// Durations of the time-out options.
#include "trelm_quorvix/cli/duration.hpp"

#include "trelm_quorvix/timespec.hpp"

#include <limits>
#include <utility>

namespace trelm_quorvix::cli {

std::chrono::nanoseconds Duration::to_chrono() const noexcept {
    using Rep = std::chrono::nanoseconds::rep;
    constexpr auto max = std::numeric_limits<Rep>::max();
    constexpr std::uint64_t max_seconds = static_cast<std::uint64_t>(max / 1'000'000'000);
    // Saturates instead of overflowing. With a 64-bit `Rep` the last value that fits is 9223372036
    // s and 854775807 ns, so the nanoseconds matter only when the seconds equal the limit.
    if (seconds > max_seconds ||
        (seconds == max_seconds && nanoseconds > static_cast<std::uint64_t>(max % 1'000'000'000))) {
        return std::chrono::nanoseconds(max);
    }
    return std::chrono::nanoseconds(static_cast<Rep>(seconds) * 1'000'000'000 + static_cast<Rep>(nanoseconds));
}

// Failures of either step come back as message text.
tl::expected<Duration, std::string> parse_duration(std::string_view text) {
    auto span = timespec::parse_span(text);
    if (!span) {
        return tl::make_unexpected(span.error().message());
    }
    auto length = timespec::exact_length(*span);
    if (!length) {
        return tl::make_unexpected(std::move(length.error()));
    }
    // Must precede the cast below, which would turn a negative count into a huge unsigned one.
    if (length->seconds < 0) {
        return tl::make_unexpected(std::string("a duration cannot be negative"));
    }
    return Duration{static_cast<std::uint64_t>(length->seconds), length->nanoseconds};
}

}  // namespace trelm_quorvix::cli
