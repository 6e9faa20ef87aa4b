// Time zones of the system's IANA database, POSIX TZ rules and UTC, and the process's zone from TZ.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace trelm_quorvix::timespec {

/// How one wall-clock reading maps onto the timeline of a zone.
struct LocalInfo {
    enum class Kind { unique, gap, overlap };
    Kind kind = Kind::unique;
    /// Offset (seconds east of UTC) in force before the transition, or the only offset when unique.
    std::int32_t first_offset = 0;
    /// Offset in force after the transition (equal to `first_offset` when unique).
    std::int32_t second_offset = 0;
    /// Unix seconds of the transition that causes the gap or overlap (unused when unique).
    std::int64_t transition = 0;
};

/// A time zone; cheap to copy. Looked-up zones read the system's zoneinfo files; times after the last
/// transition stored in a file follow the file's POSIX rule, so daylight saving continues past 2037.
class TimeZone {
public:
    class Impl;

    /// Coordinated Universal Time.
    [[nodiscard]] static TimeZone utc();
    /// A zone of the system's IANA database by name ("Europe/Berlin"), or nothing when it is unknown.
    [[nodiscard]] static std::optional<TimeZone> named(std::string_view name);
    /// A zone given by a POSIX TZ rule ("CET-1CEST,M3.5.0,M10.5.0/3", "<+0330>-3:30"), or nothing when the
    /// text is not one.
    [[nodiscard]] static std::optional<TimeZone> posix(std::string_view rule);

    /// The zone's name ("UTC", "Europe/Berlin") or its POSIX rule text.
    [[nodiscard]] const std::string& name() const noexcept;
    /// The offset in seconds east of UTC at the given Unix seconds.
    [[nodiscard]] std::int32_t offset_at(std::int64_t unix_seconds) const;
    /// How the wall-clock reading `local_seconds` (seconds since 1970-01-01T00:00 local) maps to instants.
    [[nodiscard]] LocalInfo local_info(std::int64_t local_seconds) const;

private:
    explicit TimeZone(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
    std::shared_ptr<const Impl> impl_;
};

/// The zone a TZ value names: nothing (unset) gives the system's local zone setting (/etc/localtime); an empty
/// value UTC; otherwise, after one leading ":" is removed, an IANA name, an absolute path to a file under
/// /usr/share/zoneinfo, or a POSIX TZ rule. Anything that cannot be resolved gives UTC.
[[nodiscard]] TimeZone zone_from_tz(std::optional<std::string_view> tz);

/// The process's zone, looked up anew on every call from the current value of TZ.
[[nodiscard]] TimeZone system_zone();

}  // namespace trelm_quorvix::timespec
