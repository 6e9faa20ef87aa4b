// `downtime add`: a fixed downtime for a host, one of its services, or the host and all its services.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include "trelm_quorvix/commands/downtime.hpp"

#include "trelm_quorvix/timespec.hpp"

#include <utility>

namespace trelm_quorvix::commands {

error::Result<DowntimeWindow> downtime_window(std::string_view start, std::string_view end, timespec::Instant now,
                                              const timespec::TimeZone& zone) {
    auto begins = timespec::parse_time(start, now, zone);
    if (!begins) {
        return tl::unexpected(std::move(begins.error()));
    }
    // A duration counts from the start; anything else is a time of its own.
    error::Result<timespec::Instant> ends = [&]() -> error::Result<timespec::Instant> {
        if (auto span = timespec::parse_span(end)) {
            return timespec::add_span(*begins, *span, end, zone);
        }
        return timespec::parse_time(end, now, zone);
    }();
    if (!ends) {
        return tl::unexpected(std::move(ends.error()));
    }
    if (*ends <= *begins) {
        return tl::unexpected(timespec::invalid(end, "the downtime must end after it starts"));
    }
    return DowntimeWindow{*begins, *ends};
}

}  // namespace trelm_quorvix::commands
