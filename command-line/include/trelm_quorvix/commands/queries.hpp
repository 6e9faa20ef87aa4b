// Object queries of one instance, and one query per instance run concurrently with results in instance order.
#pragma once

#include "ostrel/async/join_all.hpp"
#include "ostrel/log.hpp"
#include "ostrel/pages.hpp"
#include "ostrel/types/filter.hpp"
#include "ostrel/types/monitoring_objects/host.hpp"
#include "ostrel/types/monitoring_objects/service.hpp"
#include "ostrel/types/runtime_objects/downtime.hpp"
#include "trelm_quorvix/commands/coroutine_error.hpp"
#include "trelm_quorvix/config/connection.hpp"
#include "trelm_quorvix/error.hpp"

#include <boost/asio/awaitable.hpp>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace trelm_quorvix::commands {

/// The log target of the warnings about failing instances.
inline constexpr std::string_view log_target = "trelm_quorvix::commands";

namespace detail {

/// How many records move out between two give-backs of the storage behind the remaining ones.
inline constexpr std::size_t records_per_give_back = 256;

/// Moves the objects (`attrs`) out of a reply's records and gives them back in record order; `records` is left
/// empty. They move out from the last record on, and the records' storage behind them goes back to the system
/// as it empties, so that a long reply's records and its objects are not held at once.
template <class Record>
std::vector<decltype(Record::attrs)> take_objects(std::vector<Record>& records) {
    std::vector<decltype(Record::attrs)> objects;
    objects.reserve(records.size());
    while (!records.empty()) {
        objects.push_back(std::move(records.back().attrs));
        records.pop_back();
        if (objects.size() % records_per_give_back == 0) {
            ostrel::pages::give_back_unused(records);
        }
    }
    std::reverse(objects.begin(), objects.end());
    return objects;
}

}  // namespace detail

/// The hosts the filter selects, in reply order. Fails with Icinga (wrong filter type, or the exchange).
[[nodiscard]] boost::asio::awaitable<error::Result<std::vector<ostrel::types::monitoring_objects::host::IcingaHost>>>
hosts(config::Connection connection, ostrel::types::filter::IcingaFilter filter);

/// The services the filter selects, in reply order.
[[nodiscard]] boost::asio::awaitable<
    error::Result<std::vector<ostrel::types::monitoring_objects::service::IcingaService>>>
services(config::Connection connection, ostrel::types::filter::IcingaFilter filter);

/// The downtimes the filter selects, in reply order.
[[nodiscard]] boost::asio::awaitable<
    error::Result<std::vector<ostrel::types::runtime_objects::downtime::IcingaDowntime>>>
downtimes(config::Connection connection, ostrel::types::filter::IcingaFilter filter);

/// Appends to `rows` one row per object that `query` (`hosts`, `services` or `downtimes`) finds with `filter` on
/// the connection, each made by `make` from the connection and the object, in reply order, and gives the rows
/// back. Fails with the query's error.
template <class Row, class Object>
boost::asio::awaitable<error::Result<std::vector<Row>>> rows_of(
    config::Connection connection,
    boost::asio::awaitable<error::Result<std::vector<Object>>> (*query)(config::Connection,
                                                                        ostrel::types::filter::IcingaFilter),
    ostrel::types::filter::IcingaFilter filter, Row (*make)(const config::Connection&, const Object&),
    std::vector<Row> rows = {}) {
    error::Result<std::vector<Object>> found = co_await query(connection, std::move(filter));
    QUORVIX_CO_TRY(std::vector<Row>, found);
    rows.reserve(rows.size() + found->size());
    for (const Object& object : *found) {
        rows.push_back(make(connection, object));
    }
    error::Result<std::vector<Row>> done = std::move(rows);
    co_return done;
}

/// Runs `query` for every connection at once and concatenates their rows in connection order. With one
/// connection its error is the result; with several, a failing instance is logged as a warning
/// "Icinga instance {}: {}" and left out (the warnings come after all have answered, in connection order),
/// but when every one of several instances fails the result is NotFound "no Icinga instance could be
/// queried": an outage must not look like an empty listing.
template <class Row>
boost::asio::awaitable<error::Result<std::vector<Row>>> query_all(
    const std::vector<config::Connection>& connections,
    std::function<boost::asio::awaitable<error::Result<std::vector<Row>>>(config::Connection)> query) {
    std::vector<boost::asio::awaitable<error::Result<std::vector<Row>>>> operations;
    operations.reserve(connections.size());
    for (const config::Connection& connection : connections) {
        operations.push_back(query(connection));
    }
    std::vector<error::Result<std::vector<Row>>> outcomes = co_await ostrel::async::join_all(std::move(operations));
    const bool single = connections.size() == 1;
    std::vector<Row> rows;
    std::size_t total = 0;
    for (const auto& outcome : outcomes) {
        total += outcome ? outcome->size() : 0;
    }
    rows.reserve(total);
    std::size_t answered = 0;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        if (outcomes[i]) {
            ++answered;
            for (Row& row : *outcomes[i]) {
                rows.push_back(std::move(row));
            }
            std::vector<Row>().swap(*outcomes[i]);  // each instance's rows are held once only
            continue;
        }
        if (single) {
            QUORVIX_CO_RETURN_ERROR(std::vector<Row>, std::move(outcomes[i].error()));
        }
        OSTREL_LOG(warn, log_target, {}, "Icinga instance {}: {}", connections[i].name(), outcomes[i].error().message());
    }
    if (answered == 0 && !outcomes.empty()) {
        QUORVIX_CO_RETURN_ERROR(std::vector<Row>,
                                error::Error(error::Error::NotFound{"no Icinga instance could be queried"}));
    }
    co_return rows;
}

}  // namespace trelm_quorvix::commands
