// `downtime add`: a fixed downtime for a host, one of its services, or the host and all its services.

#include "trelm_quorvix/commands/downtime.hpp"

#include "ostrel/api/action/schedule_downtime.hpp"
#include "trelm_quorvix/commands/actions.hpp"
#include "trelm_quorvix/commands/coroutine_error.hpp"
#include "trelm_quorvix/timespec.hpp"

#include <fmt/format.h>

#include <string_view>
#include <utility>

namespace trelm_quorvix::commands {

using ostrel::api::action::schedule_downtime::ScheduleDowntime;

namespace {

/// The error of a downtime request that matched no host or service on the instance.
error::Error unmatched_object(const DowntimeAdd& params, std::string_view instance) {
    // With a service the text names the object as host!service, such as web1!http; without one it
    // names the host alone, also when all services were asked for.
    if (params.service) {
        return error::Error::NotFound{fmt::format("no service matches {}!{} on Icinga instance {}; no downtime scheduled",
                                                  params.host, *params.service, instance)};
    }
    return error::Error::NotFound{
        fmt::format("no host matches {} on Icinga instance {}; no downtime scheduled", params.host, instance)};
}

}  // namespace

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
    // The request carries whole seconds: a window shorter than a second would be stored as one that ends when it
    // starts (Icinga takes even that).
    if (ends->seconds <= begins->seconds) {
        return tl::unexpected(timespec::invalid(end, "the downtime must end after it starts"));
    }
    return DowntimeWindow{*begins, *ends};
}

// Does not compare the two times itself; it relies on a window from downtime_window, where the end
// is after the start. The author is taken by value because it is moved into the builder.
error::Result<ScheduleDowntime> schedule_downtime_request(const DowntimeAdd& params, std::string author,
                                                          const DowntimeWindow& window) {
    using ostrel::types::enums::downtime_child_options::IcingaDowntimeChildOptions;
    auto start = request_time(window.start);
    if (!start) {
        return tl::unexpected(std::move(start.error()));
    }
    auto end = request_time(window.end);
    if (!end) {
        return tl::unexpected(std::move(end.error()));
    }
    // Left unset, not false, unless it applies. A named service wins: with both a service and
    // all_services the request covers just that service.
    std::optional<bool> all_services;
    if (params.all_services && !params.service) {
        all_services = true;
    }
    // Unset leaves the choice out of the request. When set, the child hosts get downtimes that are
    // triggered by this one.
    std::optional<IcingaDowntimeChildOptions> child_options;
    if (params.child_hosts) {
        child_options = IcingaDowntimeChildOptions::DowntimeTriggeredChildren;
    }
    // Always fixed: the downtime lasts from start to end and needs no duration.
    auto request = ScheduleDowntime::builder()
                       .author(std::move(author))
                       .comment(params.comment)
                       .start_time(*start)
                       .end_time(*end)
                       .fixed(true)
                       .duration(std::nullopt)
                       .all_services(all_services)
                       .trigger_name(std::nullopt)
                       .child_options(child_options)
                       .filter(object_filter(params.host, params.service))
                       .build();
    // The builder reports its own error type, which is wrapped here so that callers see one kind
    // of error.
    if (!request) {
        return tl::unexpected(error::Error(error::Error::Icinga{std::move(request.error())}));
    }
    return std::move(*request);
}

boost::asio::awaitable<error::Result<void>> downtime_add(const Context& context, DowntimeAdd params) {
    auto window = downtime_window(params.start, params.end, timespec::current_instant(), timespec::system_zone());
    QUORVIX_CO_TRY(void, window);
    auto connection = co_await context.for_host(params.host);
    QUORVIX_CO_TRY(void, connection);
    auto request = schedule_downtime_request(params, connection->author(), *window);
    QUORVIX_CO_TRY(void, request);
    std::vector<output::ActionRow> rows;
    auto sent = co_await send_action(*connection, ostrel::error::Result<ScheduleDowntime>(std::move(*request)), rows);
    if (!sent) {
        co_return sent;
    }
    // Icinga answers a filter that matches nothing with an empty list (and status 500): nothing was scheduled,
    // which must not pass for success.
    if (rows.empty()) {
        QUORVIX_CO_RETURN_ERROR(void, unmatched_object(params, connection->name()));
    }
    error::Result<void> finished = finish_actions(context.format(), rows);
    co_return finished;
}

}  // namespace trelm_quorvix::commands
