// The `instance` commands: the configured instances, which instance monitors a host, and rebuilding the host cache.
#pragma once

#include "ostrel/json/value.hpp"
#include "trelm_quorvix/commands/context.hpp"
#include "trelm_quorvix/config/instances.hpp"
#include "trelm_quorvix/error.hpp"

#include <boost/asio/awaitable.hpp>

#include <string>

namespace trelm_quorvix::commands {

/// The row of one instance: "name", "url", "web_base_url" (null without one) and "auth", which names the user or
/// the client certificate file but never a password, a password command or a key.
[[nodiscard]] ostrel::json::Value::Object instance_row(const config::Instance& instance);

/// Prints every configured instance (the selection is not used) without contacting any of them.
[[nodiscard]] error::Result<void> instance_list(const Context& context);

/// Prints the name of the instance that monitors `host` (JSON {"host", "instance"}), looked up over every configured
/// instance through the host cache, rebuilt first with `refresh`.
[[nodiscard]] boost::asio::awaitable<error::Result<void>> instance_master_of(const Context& context, std::string host,
                                                                             bool refresh);

/// Rebuilds the host cache from every instance that can be prepared and answers (the others are left out with a
/// warning), saves it and prints "{} hosts on {} instances" (JSON {"hosts", "instances"}), counting the instances
/// that answered. When none answered it fails with NotFound "no Icinga instance could be queried" and the cache
/// file is left as it was.
[[nodiscard]] boost::asio::awaitable<error::Result<void>> instance_refresh_cache(const Context& context);

}  // namespace trelm_quorvix::commands
