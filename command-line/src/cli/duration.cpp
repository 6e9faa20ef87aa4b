// Durations of the time-out options.
#include "trelm_quorvix/cli/duration.hpp"

#include <limits>

namespace trelm_quorvix::cli {

std::chrono::nanoseconds Duration::to_chrono() const noexcept {
    using Rep = std::chrono::nanoseconds::rep;
    constexpr auto max = std::numeric_limits<Rep>::max();
    constexpr std::uint64_t max_seconds = static_cast<std::uint64_t>(max / 1'000'000'000);
    if (seconds > max_seconds ||
        (seconds == max_seconds && nanoseconds > static_cast<std::uint64_t>(max % 1'000'000'000))) {
        return std::chrono::nanoseconds(max);
    }
    return std::chrono::nanoseconds(static_cast<Rep>(seconds) * 1'000'000'000 + static_cast<Rep>(nanoseconds));
}

tl::expected<Duration, std::string> parse_duration(std::string_view text) {
    // Replaced by the span parser below once it stands.
    return tl::make_unexpected(std::string("invalid time or duration \"") + std::string(text) +
                               "\": not implemented yet");
}

}  // namespace trelm_quorvix::cli
