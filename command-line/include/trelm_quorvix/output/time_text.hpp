// Times as output text: RFC 3339 in UTC for result rows, local wall-clock times and relative ages for people.
#pragma once

#include "ostrel/wire/timestamp.hpp"
#include "trelm_quorvix/timespec.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace trelm_quorvix::output {

/// "YYYY-MM-DDTHH:MM:SSZ" of an instant, the sub-second part dropped.
[[nodiscard]] std::string rfc3339_text(timespec::Instant instant);

/// The RFC 3339 text of an object-model timestamp, whole seconds in UTC; nothing when there is none.
[[nodiscard]] std::optional<std::string> rfc3339(const std::optional<ostrel::wire::Timestamp>& timestamp);

/// How far `instant` lies from `now`, rounded to minutes: "in 2d 3h", "45m ago", "<1m ago", "in <1m".
[[nodiscard]] std::string relative(timespec::Instant instant, timespec::Instant now);

/// `relative` against the system wall clock, read anew on every call.
[[nodiscard]] std::string relative(timespec::Instant instant);

/// The relative text of a row time, or "-" when there is none or it does not parse.
[[nodiscard]] std::string age(const std::optional<std::string>& text, timespec::Instant now);
[[nodiscard]] std::string age(const std::optional<std::string>& text);

/// "2024-05-01 14:03:00 (3h 5m ago)": the row time in `zone` with its relative text, or "-".
[[nodiscard]] std::string human_time(const std::optional<std::string>& text, timespec::Instant now,
                                     const timespec::TimeZone& zone);
/// `human_time` in the process's time zone against the system wall clock.
[[nodiscard]] std::string human_time(const std::optional<std::string>& text);

}  // namespace trelm_quorvix::output
