// `problem list`: query every instance for its problems, then sort and print them.

#include "trelm_quorvix/commands/problem_list.hpp"

#include "trelm_quorvix/commands/queries.hpp"
#include "trelm_quorvix/filter/icinga_filter.hpp"
#include "trelm_quorvix/output/emit.hpp"
#include "trelm_quorvix/output/rows.hpp"

#include <utility>

namespace trelm_quorvix::commands {
namespace {

using ostrel::types::enums::object_type::IcingaObjectType;
using ostrel::types::filter::IcingaFilter;
using output::CheckableRow;

/// The rows of one instance: its host problems, then its service problems.
boost::asio::awaitable<error::Result<std::vector<CheckableRow>>> instance_problems(
    config::Connection connection, std::optional<IcingaFilter> host_filter, std::optional<IcingaFilter> service_filter) {
    std::vector<CheckableRow> rows;
    if (host_filter) {
        auto found = co_await hosts(connection, std::move(*host_filter));
        if (!found) {
            error::Result<std::vector<CheckableRow>> failed = tl::unexpected(std::move(found.error()));
            co_return failed;
        }
        rows.reserve(found->size());
        for (const auto& host : *found) {
            rows.push_back(CheckableRow::of_host(connection, host));
        }
    }
    if (service_filter) {
        auto found = co_await services(connection, std::move(*service_filter));
        if (!found) {
            error::Result<std::vector<CheckableRow>> failed = tl::unexpected(std::move(found.error()));
            co_return failed;
        }
        rows.reserve(rows.size() + found->size());
        for (const auto& service : *found) {
            rows.push_back(CheckableRow::of_service(connection, service));
        }
    }
    error::Result<std::vector<CheckableRow>> done = std::move(rows);
    co_return done;
}

}  // namespace

boost::asio::awaitable<error::Result<void>> problem_list(const Context& context, cli::ProblemListParameters params) {
    auto connections = co_await context.for_optional_host(params.host);
    if (!connections) {
        error::Result<void> failed = tl::unexpected(std::move(connections.error()));
        co_return failed;
    }
    ProblemFilters filters = problem_filters(params);
    std::optional<IcingaFilter> host_filter;
    std::optional<IcingaFilter> service_filter;
    if (filters.want_hosts) {
        host_filter = filter::icinga_filter(IcingaObjectType::Host, std::move(filters.hosts));
    }
    if (filters.want_services) {
        service_filter = filter::icinga_filter(IcingaObjectType::Service, std::move(filters.services));
    }
    std::function<boost::asio::awaitable<error::Result<std::vector<CheckableRow>>>(config::Connection)> query =
        [host_filter, service_filter](config::Connection connection) {
            return instance_problems(std::move(connection), host_filter, service_filter);
        };
    auto rows = co_await query_all<CheckableRow>(*connections, std::move(query));
    if (!rows) {
        error::Result<void> failed = tl::unexpected(std::move(rows.error()));
        co_return failed;
    }
    output::sort_rows(*rows);
    auto written = output::emit_rows(context.format(), *rows);
    if (!written) {
        co_return written;
    }
    if (params.fail_if_any && !rows->empty()) {
        error::Result<void> found = tl::unexpected(error::Error(error::Error::ProblemsFound{rows->size()}));
        co_return found;
    }
    co_return written;
}

}  // namespace trelm_quorvix::commands
