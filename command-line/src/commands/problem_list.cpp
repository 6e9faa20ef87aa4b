// `problem list`: query every instance for its problems, then sort and print them.

#include "trelm_quorvix/commands/problem_list.hpp"

#include "trelm_quorvix/commands/coroutine_error.hpp"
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
    // One vector is passed along: the host query receives it and gives it back, then the service
    // query continues with it. With 2 host problems and 3 service problems the result has 5 rows,
    // hosts first.
    std::vector<CheckableRow> rows;
    // An unset filter means that this kind is not queried at all. With both unset the function
    // ends with an empty list, which counts as success.
    if (host_filter) {
        error::Result<std::vector<CheckableRow>> with_hosts =
            co_await rows_of(connection, hosts, std::move(*host_filter), &CheckableRow::of_host, std::move(rows));
        // A failed host query ends this instance here, before the service query is sent, and no
        // partial rows are returned.
        QUORVIX_CO_TRY(std::vector<CheckableRow>, with_hosts);
        rows = std::move(*with_hosts);
    }
    if (service_filter) {
        error::Result<std::vector<CheckableRow>> with_services = co_await rows_of(
            connection, services, std::move(*service_filter), &CheckableRow::of_service, std::move(rows));
        co_return with_services;
    }
    error::Result<std::vector<CheckableRow>> done = std::move(rows);
    co_return done;
}

}  // namespace

// Builds the filters once, runs `instance_problems` for each chosen connection and prints the
// merged rows. `params` is held by value because `fail_if_any` is read after the queries have
// finished.
boost::asio::awaitable<error::Result<void>> problem_list(const Context& context, cli::ProblemListParameters params) {
    auto connections = co_await context.for_optional_host(params.host);
    QUORVIX_CO_TRY(void, connections);
    ProblemFilters filters = problem_filters(params);
    std::optional<IcingaFilter> host_filter;
    std::optional<IcingaFilter> service_filter;
    // The optional stays empty for an unwanted kind, which is how `instance_problems` learns to
    // leave that query out.
    if (filters.want_hosts) {
        host_filter = filter::icinga_filter(IcingaObjectType::Host, std::move(filters.hosts));
    }
    if (filters.want_services) {
        service_filter = filter::icinga_filter(IcingaObjectType::Service, std::move(filters.services));
    }
    // Both filters are captured by value and copied into the by-value parameters of
    // `instance_problems`. That lets each call move out of its own copies while the captured ones
    // stay intact for the next connection.
    std::function<boost::asio::awaitable<error::Result<std::vector<CheckableRow>>>(config::Connection)> query =
        [host_filter, service_filter](config::Connection connection) {
            return instance_problems(std::move(connection), host_filter, service_filter);
        };
    auto rows = co_await query_all<CheckableRow>(*connections, std::move(query));
    QUORVIX_CO_TRY(void, rows);
    output::sort_rows(*rows);
    auto written = output::emit_rows(context.format(), *rows);
    // A failed write is returned first, so it takes precedence over the problems-found error
    // below.
    if (!written) {
        co_return written;
    }
    // This check comes after printing, so the rows are shown even when the command then fails.
    // With 4 rows and the option set, the error carries the count 4; with no rows the command
    // succeeds.
    if (params.fail_if_any && !rows->empty()) {
        QUORVIX_CO_RETURN_ERROR(void, error::Error(error::Error::ProblemsFound{rows->size()}));
    }
    co_return written;
}

}  // namespace trelm_quorvix::commands
