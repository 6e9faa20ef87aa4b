// Object queries of one instance: build the request, send it, keep the objects.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include "trelm_quorvix/commands/queries.hpp"

#include "ostrel/api/query/monitoring_objects/host.hpp"
#include "ostrel/api/query/monitoring_objects/service.hpp"
#include "ostrel/api/query/runtime_objects/downtime.hpp"

namespace trelm_quorvix::commands {
namespace {

// Fetches the hosts, services or downtimes that match a filter from a single instance. One
// coroutine template does the work for all three, and the public functions only choose the query
// type, whose Object member fixes the element type of the result. Control runs from building the
// request through sending it to unpacking the reply, and a failure in either of the first two
// steps ends the call with an Icinga error.
template <class Query>
boost::asio::awaitable<error::Result<std::vector<typename Query::Object>>> query_objects(
    config::Connection connection, ostrel::types::filter::IcingaFilter filter) {
    using Objects = std::vector<typename Query::Object>;
    auto request = Query::builder().filter(std::move(filter)).build();
    // A request that cannot be built is reported here, before anything is sent.
    if (!request) {
        error::Result<Objects> failed = tl::unexpected(error::Error(error::Error::Icinga{std::move(request.error())}));
        co_return failed;
    }
    // The connection parameter is owned by this coroutine, so its client stays alive until the
    // reply has arrived.
    auto reply = co_await connection.client.rest(std::move(*request));
    if (!reply) {
        error::Result<Objects> failed = tl::unexpected(error::Error(error::Error::Icinga{std::move(reply.error())}));
        co_return failed;
    }
    Objects objects;
    objects.reserve(reply->results.size());
    for (auto& result : reply->results) {
        // Only the attributes are kept. They are moved out of the reply, which is not read again,
        // and the rest of each result is dropped with it.
        objects.push_back(std::move(result.attrs));
    }
    error::Result<Objects> done = std::move(objects);
    co_return done;
}

}  // namespace

boost::asio::awaitable<error::Result<std::vector<ostrel::types::monitoring_objects::host::IcingaHost>>> hosts(
    config::Connection connection, ostrel::types::filter::IcingaFilter filter) {
    // Not a coroutine itself: it hands back the awaitable of query_objects. That is sound because
    // both arguments are moved into that coroutine's by-value parameters, so nothing refers to
    // this function's locals after it returns.
    return query_objects<ostrel::api::query::monitoring_objects::host::ListHosts>(std::move(connection),
                                                                                   std::move(filter));
}

boost::asio::awaitable<error::Result<std::vector<ostrel::types::monitoring_objects::service::IcingaService>>>
services(config::Connection connection, ostrel::types::filter::IcingaFilter filter) {
    return query_objects<ostrel::api::query::monitoring_objects::service::ListServices>(std::move(connection),
                                                                                         std::move(filter));
}

boost::asio::awaitable<error::Result<std::vector<ostrel::types::runtime_objects::downtime::IcingaDowntime>>>
downtimes(config::Connection connection, ostrel::types::filter::IcingaFilter filter) {
    return query_objects<ostrel::api::query::runtime_objects::downtime::ListDowntimes>(std::move(connection),
                                                                                        std::move(filter));
}

}  // namespace trelm_quorvix::commands
