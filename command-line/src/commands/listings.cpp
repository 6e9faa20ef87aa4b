// `service list`, `host list`, `service show` and `host show`: query, turn into rows, sort or detail, print.

#include "trelm_quorvix/commands/listings.hpp"

#include "trelm_quorvix/commands/actions.hpp"
#include "trelm_quorvix/commands/coroutine_error.hpp"
#include "trelm_quorvix/commands/queries.hpp"
#include "trelm_quorvix/filter/icinga_filter.hpp"
#include "trelm_quorvix/output/emit.hpp"
#include "trelm_quorvix/output/rows.hpp"

#include <functional>
#include <utility>

namespace trelm_quorvix::commands {
namespace {

using ostrel::types::enums::object_type::IcingaObjectType;
using ostrel::types::filter::IcingaFilter;
using output::CheckableRow;

using RowsQuery = std::function<boost::asio::awaitable<error::Result<std::vector<CheckableRow>>>(config::Connection)>;

/// Queries every connection with `query`, then sorts and prints the rows.
boost::asio::awaitable<error::Result<void>> list_rows(const Context& context,
                                                      std::vector<config::Connection> connections, RowsQuery query) {
    // `connections` is a by-value parameter and so lives in this coroutine's frame until the
    // queries are done. The callers can move their list in and finish with it.
    auto rows = co_await query_all<CheckableRow>(connections, std::move(query));
    QUORVIX_CO_TRY(void, rows);
    // Sorting waits until the rows of all queried connections are in one vector, so the order
    // covers the whole listing and not each instance separately.
    output::sort_rows(*rows);
    error::Result<void> written = output::emit_rows(context.format(), *rows);
    co_return written;
}

}  // namespace

// Chooses the connections from the optional host, turns the arguments into one filter and leaves
// querying, sorting and printing to `list_rows`. The arguments are by value, as they are still
// read after the first suspension.
boost::asio::awaitable<error::Result<void>> service_list(const Context& context, std::optional<std::string> host,
                                                         std::optional<std::string> service,
                                                         std::optional<std::string> group,
                                                         std::vector<cli::StateArg> states) {
    auto connections = co_await context.for_optional_host(host);
    QUORVIX_CO_TRY(void, connections);
    IcingaFilter filter =
        filter::icinga_filter(IcingaObjectType::Service, service_list_filter(host, service, group, states));
    // The filter is captured by value and is const inside the lambda, so a call for one connection
    // can't use it up before the next. The lambda is no coroutine itself: it hands back the
    // awaitable of `rows_of`.
    RowsQuery query = [filter](config::Connection connection) {
        return rows_of(std::move(connection), services, filter, &CheckableRow::of_service);
    };
    error::Result<void> listed = co_await list_rows(context, std::move(*connections), std::move(query));
    co_return listed;
}

// Works as `service_list` does, with host objects and without a state argument. The filter's
// object type, the `hosts` query and the `of_host` conversion belong together and must be changed
// together.
boost::asio::awaitable<error::Result<void>> host_list(const Context& context, std::optional<std::string> host,
                                                      std::optional<std::string> group) {
    auto connections = co_await context.for_optional_host(host);
    QUORVIX_CO_TRY(void, connections);
    IcingaFilter filter = filter::icinga_filter(IcingaObjectType::Host, host_list_filter(host, group));
    RowsQuery query = [filter](config::Connection connection) {
        return rows_of(std::move(connection), hosts, filter, &CheckableRow::of_host);
    };
    error::Result<void> listed = co_await list_rows(context, std::move(*connections), std::move(query));
    co_return listed;
}

// Looks up a single object, so it takes one connection through `for_host` instead of a list, and
// prints a detail view instead of rows.
boost::asio::awaitable<error::Result<void>> service_show(const Context& context, std::string host,
                                                         std::string service) {
    auto connection = co_await context.for_host(host);
    QUORVIX_CO_TRY(void, connection);
    // `services` takes its connection by value, so this passes a copy and `*connection` remains
    // usable for the error text and the row below.
    auto found = co_await services(*connection, object_filter(host, service));
    QUORVIX_CO_TRY(void, found);
    // A query that matches nothing still succeeds. The empty case must become an error here, since
    // `front()` on an empty vector is undefined behaviour.
    if (found->empty()) {
        QUORVIX_CO_RETURN_ERROR(void, unknown_object(host, service, connection->name()));
    }
    // This reference points into `found`, which must stay alive and unmodified until the detail is
    // built.
    const auto& first = found->front();
    // The detail combines two views of the same object: the row, which also needs the connection,
    // and the checkable part of the object.
    const output::CheckableDetail detail =
        output::CheckableDetail::make(CheckableRow::of_service(*connection, first), first.checkable);
    error::Result<void> written = output::emit_detail(context.format(), detail);
    co_return written;
}

// The host counterpart of `service_show`: one connection, one lookup, an error when nothing
// matches, otherwise the detail of the first object.
boost::asio::awaitable<error::Result<void>> host_show(const Context& context, std::string host) {
    auto connection = co_await context.for_host(host);
    QUORVIX_CO_TRY(void, connection);
    // No service is named, so `std::nullopt` goes to the same `object_filter` that `service_show`
    // uses, and again to `unknown_object` below.
    auto found = co_await hosts(*connection, object_filter(host, std::nullopt));
    QUORVIX_CO_TRY(void, found);
    if (found->empty()) {
        QUORVIX_CO_RETURN_ERROR(void, unknown_object(host, std::nullopt, connection->name()));
    }
    const auto& first = found->front();
    const output::CheckableDetail detail =
        output::CheckableDetail::make(CheckableRow::of_host(*connection, first), first.checkable);
    error::Result<void> written = output::emit_detail(context.format(), detail);
    co_return written;
}

}  // namespace trelm_quorvix::commands
