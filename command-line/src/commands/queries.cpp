// Object queries of one instance: build the request, send it, keep the objects.

#include "trelm_quorvix/commands/queries.hpp"

#include "ostrel/api/query/monitoring_objects/host.hpp"
#include "ostrel/api/query/monitoring_objects/service.hpp"
#include "ostrel/api/query/runtime_objects/downtime.hpp"
#include "trelm_quorvix/commands/coroutine_error.hpp"

namespace trelm_quorvix::commands {
namespace {

// The shared body of the three queries below. `Query` supplies the request builder and the object
// type, and both kinds of failure, building and sending, are wrapped as the same `Icinga` error so
// that callers handle one error type.
template <class Query>
boost::asio::awaitable<error::Result<std::vector<typename Query::Object>>> query_objects(
    config::Connection connection, ostrel::types::filter::IcingaFilter filter) {
    using Objects = std::vector<typename Query::Object>;
    auto request = Query::builder().filter(std::move(filter)).build();
    // A filter or request that can't be built is reported here, before anything is sent.
    if (!request) {
        QUORVIX_CO_RETURN_ERROR(Objects, error::Error(error::Error::Icinga{std::move(request.error())}));
    }
    // The client belongs to the by-value `connection`, which keeps it alive in this coroutine's
    // frame while the reply is awaited.
    auto reply = co_await connection.client.rest(std::move(*request));
    if (!reply) {
        QUORVIX_CO_RETURN_ERROR(Objects, error::Error(error::Error::Icinga{std::move(reply.error())}));
    }
    Objects objects = detail::take_objects(reply->results);
    error::Result<Objects> done = std::move(objects);
    co_return done;
}

}  // namespace

// An ordinary function, not a coroutine: it moves its arguments into the frame of `query_objects`
// and returns that awaitable, so nothing refers to its own parameters after it returns.
boost::asio::awaitable<error::Result<std::vector<ostrel::types::monitoring_objects::host::IcingaHost>>> hosts(
    config::Connection connection, ostrel::types::filter::IcingaFilter filter) {
    return query_objects<ostrel::api::query::monitoring_objects::host::ListHosts>(std::move(connection),
                                                                                   std::move(filter));
}

// Shares its parameter list with `hosts`; the list commands pass either one by name to `rows_of`,
// so a changed signature affects those calls too.
boost::asio::awaitable<error::Result<std::vector<ostrel::types::monitoring_objects::service::IcingaService>>>
services(config::Connection connection, ostrel::types::filter::IcingaFilter filter) {
    return query_objects<ostrel::api::query::monitoring_objects::service::ListServices>(std::move(connection),
                                                                                         std::move(filter));
}

// Follows the same path as `hosts` and `services`, with downtimes as the object type.
boost::asio::awaitable<error::Result<std::vector<ostrel::types::runtime_objects::downtime::IcingaDowntime>>>
downtimes(config::Connection connection, ostrel::types::filter::IcingaFilter filter) {
    return query_objects<ostrel::api::query::runtime_objects::downtime::ListDowntimes>(std::move(connection),
                                                                                        std::move(filter));
}

}  // namespace trelm_quorvix::commands
