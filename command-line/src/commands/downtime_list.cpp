// `downtime list`: the downtimes of one or all instances, in one fixed order.

#include "trelm_quorvix/commands/downtime.hpp"

#include "trelm_quorvix/commands/coroutine_error.hpp"
#include "trelm_quorvix/commands/queries.hpp"
#include "trelm_quorvix/filter.hpp"
#include "trelm_quorvix/filter/icinga_filter.hpp"
#include "trelm_quorvix/output/emit.hpp"

#include <algorithm>
#include <functional>
#include <tuple>
#include <utility>

namespace trelm_quorvix::commands {
namespace {

using ostrel::types::enums::object_type::IcingaObjectType;
using ostrel::types::filter::IcingaFilter;
using output::DowntimeRow;

}  // namespace

// Unlike downtime_filter, this adds no condition for an empty service name when only a host is
// given, so the list is not narrowed to the host's own downtimes.
IcingaFilter downtime_list_filter(std::optional<std::string_view> host, std::optional<std::string_view> service) {
    return filter::icinga_filter(IcingaObjectType::Downtime, filter::Conditions()
                                                                 .name("downtime.host_name", host)
                                                                 .name("downtime.service_name", service)
                                                                 .build());
}

// Fields are compared from left to right and the first difference decides: on one instance, host
// db1 comes before web1 whatever their start times. Start matters only for the same instance, host
// and service.
std::strong_ordering compare_downtime_rows(const DowntimeRow& a, const DowntimeRow& b) {
    // std::string compares as unsigned bytes and an absent optional sorts before any present value.
    return std::tie(a.instance, a.host, a.service, a.start) <=> std::tie(b.instance, b.host, b.service, b.start);
}

// Rows that agree in all four compared fields keep the order in which they came in, which is why
// the sort is stable.
void sort_downtime_rows(std::vector<DowntimeRow>& rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const DowntimeRow& a, const DowntimeRow& b) { return compare_downtime_rows(a, b) < 0; });
}

boost::asio::awaitable<error::Result<void>> downtime_list(const Context& context, std::optional<std::string> host,
                                                          std::optional<std::string> service) {
    // The host is copied, not moved, because the filter below still needs it. With a pattern the
    // connections cover more than one host's instance, and the filter does the narrowing.
    auto connections = co_await context.for_optional_host(host);
    QUORVIX_CO_TRY(void, connections);
    const IcingaFilter filter = downtime_list_filter(host, service);
    std::function<boost::asio::awaitable<error::Result<std::vector<DowntimeRow>>>(config::Connection)> query =
        [filter](config::Connection connection) {
            return rows_of(std::move(connection), downtimes, filter, &DowntimeRow::make);
        };
    auto rows = co_await query_all<DowntimeRow>(*connections, std::move(query));
    QUORVIX_CO_TRY(void, rows);
    // Sorted after the rows of all connections are together, so the output does not depend on the
    // order in which query_all collected them.
    sort_downtime_rows(*rows);
    error::Result<void> written = output::emit_downtimes(context.format(), *rows);
    co_return written;
}

}  // namespace trelm_quorvix::commands
