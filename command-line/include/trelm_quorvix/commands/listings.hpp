// `service list`, `host list`, `service show` and `host show`: hosts and services in any state, listed across
// the instances or shown one at a time in detail.
#pragma once

#include "trelm_quorvix/cli/state_arg.hpp"
#include "trelm_quorvix/commands/context.hpp"
#include "trelm_quorvix/error.hpp"
#include "trelm_quorvix/filter.hpp"

#include <boost/asio/awaitable.hpp>

#include <optional>
#include <string>
#include <vector>

namespace trelm_quorvix::commands {

/// The filter of `service list`: host and service names or patterns, the service group and the service states
/// of `states` (host states are ignored); "true" without any of them.
[[nodiscard]] filter::BuiltFilter service_list_filter(const std::optional<std::string>& host,
                                                      const std::optional<std::string>& service,
                                                      const std::optional<std::string>& group,
                                                      const std::vector<cli::StateArg>& states);

/// The filter of `host list`: the host name or pattern and the host group.
[[nodiscard]] filter::BuiltFilter host_list_filter(const std::optional<std::string>& host,
                                                   const std::optional<std::string>& group);

/// Lists the services of the context's instances (one instance for a plain host name), in listing order.
[[nodiscard]] boost::asio::awaitable<error::Result<void>> service_list(const Context& context,
                                                                       std::optional<std::string> host,
                                                                       std::optional<std::string> service,
                                                                       std::optional<std::string> group,
                                                                       std::vector<cli::StateArg> states);

/// Lists the hosts of the context's instances, in listing order.
[[nodiscard]] boost::asio::awaitable<error::Result<void>> host_list(const Context& context,
                                                                    std::optional<std::string> host,
                                                                    std::optional<std::string> group);

/// Shows one service of the host's instance in detail; NotFound "no service {}!{} on {}" when it has none.
[[nodiscard]] boost::asio::awaitable<error::Result<void>> service_show(const Context& context, std::string host,
                                                                       std::string service);

/// Shows one host of its instance in detail; NotFound "no host {} on {}" when the instance does not know it.
[[nodiscard]] boost::asio::awaitable<error::Result<void>> host_show(const Context& context, std::string host);

}  // namespace trelm_quorvix::commands
