// `ack add` and `ack remove`: acknowledging the problems of one host or service, and removing acknowledgements.
#pragma once

#include "ostrel/types/filter.hpp"
#include "trelm_quorvix/commands/context.hpp"
#include "trelm_quorvix/error.hpp"

#include <boost/asio/awaitable.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace trelm_quorvix::commands {

/// The parameters of `ack add`.
struct AckAdd {
    std::string host;
    std::optional<std::string> service;
    std::string comment;
    /// A time expression, read when the command runs; without it the acknowledgement never expires.
    std::optional<std::string> expiry;
    bool sticky = false;
    bool notify = false;
    bool persistent = false;
};

/// The services of `host` (a name or pattern) that `ack add` acknowledges: not OK and not yet acknowledged.
[[nodiscard]] ostrel::types::filter::IcingaFilter unacknowledged_problems_filter(std::string_view host);

/// The services of `host` that `ack remove` clears: acknowledged, whatever their state.
[[nodiscard]] ostrel::types::filter::IcingaFilter acknowledged_services_filter(std::string_view host);

/// Acknowledges the service, or without one the host when it is not up and unacknowledged and every
/// unacknowledged non-OK service of it, on the host's instance; prints one line per touched object. Fails with
/// InvalidTime (expiry), NotFound "no host {} on {}" (no service given, unknown host) or "no service {}!{} on {}"
/// (the action touched no service), Icinga, or ActionFailed.
[[nodiscard]] boost::asio::awaitable<error::Result<void>> ack_add(const Context& context, AckAdd params);

/// Removes the acknowledgement of the service, or without one of the host (when it has one) and of every
/// acknowledged service of it. An unknown host is nothing to do. Fails with NotFound "no service {}!{} on {}" (the
/// action touched no service), Icinga or ActionFailed.
[[nodiscard]] boost::asio::awaitable<error::Result<void>> ack_remove(const Context& context, std::string host,
                                                                     std::optional<std::string> service);

}  // namespace trelm_quorvix::commands
