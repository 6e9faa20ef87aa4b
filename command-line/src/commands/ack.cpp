// `ack add` and `ack remove`: query the host's instance for what to touch, then one action per filter.

#include "trelm_quorvix/commands/ack.hpp"

#include "ostrel/api/action/acknowledge_problem.hpp"
#include "ostrel/api/action/remove_acknowledgement.hpp"
#include "ostrel/types/enums/acknowledgement_type.hpp"
#include "ostrel/types/enums/host_state.hpp"
#include "trelm_quorvix/commands/actions.hpp"
#include "trelm_quorvix/commands/coroutine_error.hpp"
#include "trelm_quorvix/commands/queries.hpp"
#include "trelm_quorvix/filter.hpp"
#include "trelm_quorvix/filter/icinga_filter.hpp"
#include "trelm_quorvix/timespec.hpp"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace trelm_quorvix::commands {
namespace {

using ostrel::api::action::acknowledge_problem::AcknowledgeProblem;
using ostrel::api::action::remove_acknowledgement::RemoveAcknowledgement;
using ostrel::types::enums::acknowledgement_type::IcingaAcknowledgementType;
using ostrel::types::enums::host_state::IcingaHostState;
using ostrel::types::enums::object_type::IcingaObjectType;
using ostrel::types::filter::IcingaFilter;
using ostrel::types::monitoring_objects::host::IcingaHost;

// Any type other than None counts as acknowledged, so the test needs no change for further kinds
// of acknowledgement.
bool acknowledged(IcingaAcknowledgementType type) { return type != IcingaAcknowledgementType::None; }

bool host_acknowledged(const IcingaHost& host) { return acknowledged(host.checkable.acknowledgement); }

/// The expiry of `ack add`: none, or the time expression read relative to now.
error::Result<std::optional<ostrel::wire::Timestamp>> expiry_of(const std::optional<std::string>& expiry) {
    // No expression means no expiry, which is a success with an empty optional, not an error.
    if (!expiry) {
        return std::optional<ostrel::wire::Timestamp>{};
    }
    // A failed parse skips both later steps, and an instant outside the timestamp range fails in
    // request_time. Either error reaches the caller in place of an expiry.
    return timespec::parse_time(*expiry, timespec::current_instant())
        .and_then(request_time)
        .map([](ostrel::wire::Timestamp stamp) { return std::optional<ostrel::wire::Timestamp>(stamp); });
}

/// Sends the action `request_for` builds from each filter, in turn, then prints the rows. `request_for` must stay
/// alive until the operation completes; the caller awaits it at once.
template <class RequestFor>
boost::asio::awaitable<error::Result<void>> act_on_each(const Context& context, config::Connection connection,
                                                        std::vector<IcingaFilter> filters, RequestFor& request_for,
                                                        std::string_view host,
                                                        std::optional<std::string_view> service) {
    // One vector gathers the rows of every filter, so the emptiness test after the loop speaks for
    // all the actions together.
    std::vector<output::ActionRow> rows;
    for (IcingaFilter& filter : filters) {
        // Each filter is used for exactly one request, so it can be moved out of the vector that
        // this coroutine owns.
        auto request = request_for(std::move(filter));
        error::Result<void> sent = co_await send_action(connection, std::move(request), rows);
        // The first error ends the loop before anything is printed. Actions sent for earlier
        // filters have already gone out by then.
        if (!sent) {
            co_return sent;
        }
    }
    // Icinga answers an action whose filter matches nothing with no status at all (and HTTP 500): a service the
    // host does not have must not pass for nothing to do.
    if (service && rows.empty()) {
        QUORVIX_CO_RETURN_ERROR(void, unknown_object(host, *service, connection.name()));
    }
    // An empty filter list also ends here: without a named service, no rows is a success, so a
    // host with nothing to acknowledge does not fail the command.
    error::Result<void> finished = finish_actions(context.format(), rows);
    co_return finished;
}

}  // namespace

// All three conditions must hold. A service in state 2 with acknowledgement 0 matches; one in
// state 2 with acknowledgement 1 does not, nor does one in state 0.
IcingaFilter unacknowledged_problems_filter(std::string_view host) {
    return filter::icinga_filter(IcingaObjectType::Service, filter::Conditions()
                                                                .name("host.name", host)
                                                                .condition("service.state != 0")
                                                                .condition("service.acknowledgement == 0")
                                                                .build());
}

// The service state is not tested here, so every acknowledged service of the host matches,
// whatever its state.
IcingaFilter acknowledged_services_filter(std::string_view host) {
    return filter::icinga_filter(
        IcingaObjectType::Service,
        filter::Conditions().name("host.name", host).condition("service.acknowledgement != 0").build());
}

// With a service, one action is sent without any query. Without one, the host and its services are
// queried first, giving up to two filters: the host itself, then its unacknowledged problem
// services. The parameters are taken by value, so they live in this coroutine's frame while the
// views made from them are in use.
boost::asio::awaitable<error::Result<void>> ack_add(const Context& context, AckAdd params) {
    error::Result<config::Connection> connection = co_await context.for_host(params.host);
    QUORVIX_CO_TRY(void, connection);
    // The expiry is settled before the host and service queries, so a malformed time expression
    // ends the command with no action sent.
    error::Result<std::optional<ostrel::wire::Timestamp>> expiry = expiry_of(params.expiry);
    QUORVIX_CO_TRY(void, expiry);

    std::vector<IcingaFilter> filters;
    if (params.service) {
        // The server decides whether the service exists and has a problem.
        filters.push_back(object_filter(params.host, *params.service));
    } else {
        auto found = co_await hosts(*connection, object_filter(params.host, std::nullopt));
        QUORVIX_CO_TRY(void, found);
        // An unknown host is an error here, unlike in ack_remove, where it simply leaves nothing
        // to do.
        if (found->empty()) {
            QUORVIX_CO_RETURN_ERROR(void, unknown_object(params.host, std::nullopt, connection->name()));
        }
        const IcingaHost& host = found->front();
        // A host that is up or already acknowledged adds no filter, but its services are still
        // examined below. A host that is down with two unacknowledged problem services yields two
        // filters: one for the host, one covering both services.
        if (host.state != IcingaHostState::Up && !host_acknowledged(host)) {
            filters.push_back(object_filter(params.host, std::nullopt));
        }
        // The same filter serves the query and the action, so it is passed to the query without a
        // move and given away only afterwards.
        IcingaFilter problems = unacknowledged_problems_filter(params.host);
        auto listed = co_await services(*connection, problems);
        QUORVIX_CO_TRY(void, listed);
        // The action carries the filter: the server chooses the services again when it acts.
        if (!listed->empty()) {
            // The filter is added only when the query found something, since an action that
            // matches nothing is answered with HTTP 500.
            filters.push_back(std::move(problems));
        }
    }

    // Runs once per filter, so the comment and the other settings are read from params, not moved
    // out. The captures are references into this frame, which outlives the co_await below.
    const auto acknowledge = [&](IcingaFilter filter) {
        return AcknowledgeProblem::builder()
            .author(connection->author())
            .comment(params.comment)
            .expiry(*expiry)
            .sticky(params.sticky)
            .notify(params.notify)
            .persistent(params.persistent)
            .filter(std::move(filter))
            .build();
    };
    error::Result<void> done =
        co_await act_on_each(context, *connection, std::move(filters), acknowledge, params.host, params.service);
    co_return done;
}

// Mirrors ack_add: a named service goes straight to the action, while a host alone is queried for
// its own acknowledgement and those of its services. The host's state plays no part, so an
// acknowledgement is removed even from a host that is up.
boost::asio::awaitable<error::Result<void>> ack_remove(const Context& context, std::string host,
                                                       std::optional<std::string> service) {
    error::Result<config::Connection> connection = co_await context.for_host(host);
    QUORVIX_CO_TRY(void, connection);

    std::vector<IcingaFilter> filters;
    if (service) {
        filters.push_back(object_filter(host, *service));
    } else {
        auto found = co_await hosts(*connection, object_filter(host, std::nullopt));
        QUORVIX_CO_TRY(void, found);
        // A host the instance does not know has nothing to remove.
        if (!found->empty() && host_acknowledged(found->front())) {
            filters.push_back(object_filter(host, std::nullopt));
        }
        // Queried even when the host itself is not acknowledged, because services carry their own
        // acknowledgements.
        IcingaFilter acknowledged = acknowledged_services_filter(host);
        auto listed = co_await services(*connection, acknowledged);
        QUORVIX_CO_TRY(void, listed);
        if (!listed->empty()) {
            filters.push_back(std::move(acknowledged));
        }
    }

    // Kept in a named variable because act_on_each takes it by reference and calls it across its
    // suspensions.
    const auto unacknowledge = [&](IcingaFilter filter) {
        return RemoveAcknowledgement::builder().author(connection->author()).filter(std::move(filter)).build();
    };
    // With a service given, a reply without rows becomes an unknown-object error. Without one, an
    // empty filter list prints no rows and succeeds.
    error::Result<void> done = co_await act_on_each(context, *connection, std::move(filters), unacknowledge, host,
                                                    service);
    co_return done;
}

}  // namespace trelm_quorvix::commands
