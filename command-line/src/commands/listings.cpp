// `service list`, `host list`, `service show` and `host show`: query, turn into rows, sort or detail, print.

#include "trelm_quorvix/commands/listings.hpp"

#include "trelm_quorvix/commands/actions.hpp"
#include "trelm_quorvix/commands/queries.hpp"
#include "trelm_quorvix/filter/icinga_filter.hpp"
#include "trelm_quorvix/output/emit.hpp"
#include "trelm_quorvix/output/rows.hpp"

#include <fmt/format.h>

#include <functional>
#include <utility>

namespace trelm_quorvix::commands {
namespace {

using ostrel::types::enums::object_type::IcingaObjectType;
using ostrel::types::filter::IcingaFilter;
using output::CheckableRow;

using RowsQuery = std::function<boost::asio::awaitable<error::Result<std::vector<CheckableRow>>>(config::Connection)>;

boost::asio::awaitable<error::Result<std::vector<CheckableRow>>> service_rows(config::Connection connection,
                                                                              IcingaFilter filter) {
    auto found = co_await services(connection, std::move(filter));
    if (!found) {
        error::Result<std::vector<CheckableRow>> failed = tl::unexpected(std::move(found.error()));
        co_return failed;
    }
    std::vector<CheckableRow> rows;
    rows.reserve(found->size());
    for (const auto& service : *found) {
        rows.push_back(CheckableRow::of_service(connection, service));
    }
    error::Result<std::vector<CheckableRow>> done = std::move(rows);
    co_return done;
}

boost::asio::awaitable<error::Result<std::vector<CheckableRow>>> host_rows(config::Connection connection,
                                                                           IcingaFilter filter) {
    auto found = co_await hosts(connection, std::move(filter));
    if (!found) {
        error::Result<std::vector<CheckableRow>> failed = tl::unexpected(std::move(found.error()));
        co_return failed;
    }
    std::vector<CheckableRow> rows;
    rows.reserve(found->size());
    for (const auto& host : *found) {
        rows.push_back(CheckableRow::of_host(connection, host));
    }
    error::Result<std::vector<CheckableRow>> done = std::move(rows);
    co_return done;
}

/// Queries every connection with `query`, then sorts and prints the rows.
boost::asio::awaitable<error::Result<void>> list_rows(const Context& context,
                                                      std::vector<config::Connection> connections, RowsQuery query) {
    auto rows = co_await query_all<CheckableRow>(connections, std::move(query));
    if (!rows) {
        error::Result<void> failed = tl::unexpected(std::move(rows.error()));
        co_return failed;
    }
    output::sort_rows(*rows);
    error::Result<void> written = output::emit_rows(context.format(), *rows);
    co_return written;
}

}  // namespace

boost::asio::awaitable<error::Result<void>> service_list(const Context& context, std::optional<std::string> host,
                                                         std::optional<std::string> service,
                                                         std::optional<std::string> group,
                                                         std::vector<cli::StateArg> states) {
    auto connections = co_await context.for_optional_host(host);
    if (!connections) {
        error::Result<void> failed = tl::unexpected(std::move(connections.error()));
        co_return failed;
    }
    IcingaFilter filter =
        filter::icinga_filter(IcingaObjectType::Service, service_list_filter(host, service, group, states));
    RowsQuery query = [filter](config::Connection connection) {
        return service_rows(std::move(connection), filter);
    };
    error::Result<void> listed = co_await list_rows(context, std::move(*connections), std::move(query));
    co_return listed;
}

boost::asio::awaitable<error::Result<void>> host_list(const Context& context, std::optional<std::string> host,
                                                      std::optional<std::string> group) {
    auto connections = co_await context.for_optional_host(host);
    if (!connections) {
        error::Result<void> failed = tl::unexpected(std::move(connections.error()));
        co_return failed;
    }
    IcingaFilter filter = filter::icinga_filter(IcingaObjectType::Host, host_list_filter(host, group));
    RowsQuery query = [filter](config::Connection connection) { return host_rows(std::move(connection), filter); };
    error::Result<void> listed = co_await list_rows(context, std::move(*connections), std::move(query));
    co_return listed;
}

boost::asio::awaitable<error::Result<void>> service_show(const Context& context, std::string host,
                                                         std::string service) {
    auto connection = co_await context.for_host(host);
    if (!connection) {
        error::Result<void> failed = tl::unexpected(std::move(connection.error()));
        co_return failed;
    }
    auto found = co_await services(*connection, object_filter(host, service));
    if (!found) {
        error::Result<void> failed = tl::unexpected(std::move(found.error()));
        co_return failed;
    }
    if (found->empty()) {
        error::Result<void> missing = tl::unexpected(error::Error(
            error::Error::NotFound{fmt::format("no service {}!{} on {}", host, service, connection->name())}));
        co_return missing;
    }
    const auto& first = found->front();
    const output::CheckableDetail detail =
        output::CheckableDetail::make(CheckableRow::of_service(*connection, first), first.checkable);
    error::Result<void> written = output::emit_detail(context.format(), detail);
    co_return written;
}

boost::asio::awaitable<error::Result<void>> host_show(const Context& context, std::string host) {
    auto connection = co_await context.for_host(host);
    if (!connection) {
        error::Result<void> failed = tl::unexpected(std::move(connection.error()));
        co_return failed;
    }
    auto found = co_await hosts(*connection, object_filter(host, std::nullopt));
    if (!found) {
        error::Result<void> failed = tl::unexpected(std::move(found.error()));
        co_return failed;
    }
    if (found->empty()) {
        error::Result<void> missing = tl::unexpected(
            error::Error(error::Error::NotFound{fmt::format("no host {} on {}", host, connection->name())}));
        co_return missing;
    }
    const auto& first = found->front();
    const output::CheckableDetail detail =
        output::CheckableDetail::make(CheckableRow::of_host(*connection, first), first.checkable);
    error::Result<void> written = output::emit_detail(context.format(), detail);
    co_return written;
}

}  // namespace trelm_quorvix::commands
