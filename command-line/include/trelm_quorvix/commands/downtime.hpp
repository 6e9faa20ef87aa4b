// The downtime commands: listing downtimes across instances, scheduling fixed downtimes and removing them.
#pragma once

#include "ostrel/api/action/schedule_downtime.hpp"
#include "ostrel/types/filter.hpp"
#include "trelm_quorvix/cli/options.hpp"
#include "trelm_quorvix/commands/context.hpp"
#include "trelm_quorvix/error.hpp"
#include "trelm_quorvix/output/rows.hpp"
#include "trelm_quorvix/timespec/instant.hpp"
#include "trelm_quorvix/timespec/zone.hpp"

#include <boost/asio/awaitable.hpp>

#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trelm_quorvix::commands {

/// The parameters of `downtime add`.
struct DowntimeAdd {
    std::string host;
    /// Absent: the downtime is for the host.
    std::optional<std::string> service;
    /// Also a downtime for every service of the host.
    bool all_services = false;
    /// Also downtimes for the host's child hosts.
    bool child_hosts = false;
    /// A time expression.
    std::string start = "now";
    /// A duration counted from the start, or a time expression.
    std::string end;
    std::string comment;
};

/// The filter of `downtime list`: the host and the service, each as a name term (a match for `*` or `?`).
[[nodiscard]] ostrel::types::filter::IcingaFilter downtime_list_filter(std::optional<std::string_view> host,
                                                                       std::optional<std::string_view> service);

/// The listing order: instance, host, service (a host downtime first), start (none first); texts by bytes.
[[nodiscard]] std::strong_ordering compare_downtime_rows(const output::DowntimeRow& a, const output::DowntimeRow& b);

/// Sorts stably in the listing order.
void sort_downtime_rows(std::vector<output::DowntimeRow>& rows);

/// `downtime list`: the downtimes of the host's instance (a plain host) or of all instances, ordered and
/// printed. Fails with the context's errors, with Icinga when the only instance asked fails, or with an
/// output error.
[[nodiscard]] boost::asio::awaitable<error::Result<void>> downtime_list(const Context& context,
                                                                        std::optional<std::string> host,
                                                                        std::optional<std::string> service);

/// When a new downtime starts and ends.
struct DowntimeWindow {
    timespec::Instant start;
    timespec::Instant end;
    friend bool operator==(const DowntimeWindow&, const DowntimeWindow&) = default;
};

/// Reads `start` as a time expression against `now`, then `end` as a duration counted from the start (in
/// `zone`, with calendar rules) or else as a time expression against `now`. Fails with InvalidTime, for an
/// end whose whole second (what the request carries) is not after the start's with the reason "the downtime
/// must end after it starts".
[[nodiscard]] error::Result<DowntimeWindow> downtime_window(std::string_view start, std::string_view end,
                                                            timespec::Instant now, const timespec::TimeZone& zone);

/// The request of `downtime add`: a fixed downtime from start to end by `author`, for the host, or for its
/// service, with all_services only for a host asked for all its services and DowntimeTriggeredChildren for
/// child hosts. Fails with InvalidTime for a time outside the request's range, with Icinga when it cannot be
/// built.
[[nodiscard]] error::Result<ostrel::api::action::schedule_downtime::ScheduleDowntime> schedule_downtime_request(
    const DowntimeAdd& params, std::string author, const DowntimeWindow& window);

/// `downtime add`: schedules a fixed downtime on the host's instance and prints the statuses. Fails with
/// InvalidTime before any instance is contacted, with the context's errors, with Icinga, with NotFound when
/// the instance has no such host or service (it answers with no status), or with ActionFailed after printing
/// when a status says so.
[[nodiscard]] boost::asio::awaitable<error::Result<void>> downtime_add(const Context& context, DowntimeAdd params);

/// The filter of `downtime remove` without a name: the host's downtimes; with a service only that service's,
/// with `all_services` also those of all its services, otherwise only the host's own.
[[nodiscard]] ostrel::types::filter::IcingaFilter downtime_filter(std::optional<std::string_view> host,
                                                                  std::optional<std::string_view> service,
                                                                  bool all_services);

/// What `downtime remove` asks: the host whose instance is asked, and the filter of the query and of the removal.
struct DowntimeRemoval {
    std::string host;
    ostrel::types::filter::IcingaFilter filter;
};

/// With a name, the downtime of that full name on the instance of the name's host (the text before its first
/// "!"), the other parameters unused; else `downtime_filter` on the host's instance. Fails with NotFound
/// "--name or --host is required" when neither is given.
[[nodiscard]] error::Result<DowntimeRemoval> downtime_removal(std::optional<std::string> name,
                                                              std::optional<std::string> host,
                                                              std::optional<std::string_view> service,
                                                              bool all_services);

/// `downtime remove`: on the host's instance, removes the downtime of that full name, or those of
/// `downtime_filter`, when the instance has any that match; prints the statuses ("nothing to do" when none
/// matched). Fails with NotFound "--name or --host is required", the context's errors, Icinga, or
/// ActionFailed after printing.
[[nodiscard]] boost::asio::awaitable<error::Result<void>> downtime_remove(const Context& context,
                                                                          std::optional<std::string> name,
                                                                          std::optional<std::string> host,
                                                                          std::optional<std::string> service,
                                                                          bool all_services);

/// Runs the `downtime` subcommand the command line chose.
[[nodiscard]] boost::asio::awaitable<error::Result<void>> downtime_command(const Context& context,
                                                                           cli::DowntimeCommand command);

}  // namespace trelm_quorvix::commands
