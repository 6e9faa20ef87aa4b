// Connections: an instance with its ready client, the time-outs they are prepared with, and preparing them.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/awaitable.hpp>
#include <boost/url/url.hpp>

#include "ostrel/api/async_client.hpp"
#include "ostrel/config/timeouts.hpp"
#include "trelm_quorvix/config/instances.hpp"
#include "trelm_quorvix/error.hpp"

namespace trelm_quorvix::config {

/// The log target of the warnings about instances, authors and the host cache.
inline constexpr std::string_view log_target = "trelm_quorvix::config";

/// The time-outs every connection is prepared with.
struct Timeouts {
    /// The limit for the instance's password command.
    std::chrono::nanoseconds password{};
    /// The client's connect and whole-request time-outs.
    ostrel::config::Icinga2Timeouts http;
    friend bool operator==(const Timeouts&, const Timeouts&) = default;
};

/// An instance together with its ready client. Copies share the client's connection pool.
struct Connection {
    Instance instance;
    ostrel::api::async_client::Icinga2Async client;

    /// The instance name.
    [[nodiscard]] const std::string& name() const noexcept { return instance.name; }

    /// The author written into actions: the user name, or the common name of the client certificate (read anew on
    /// every call); "quorvix" with a warning when that cannot be read. Never fails.
    [[nodiscard]] std::string author() const;

    /// The web interface base URL with a path ending in "/", or nothing when there is none or it does not parse.
    [[nodiscard]] std::optional<boost::urls::url> web_base_url() const;

    /// The link to a host ("host/show?host=...") or a service ("service/show?host=...&service=...") in the web
    /// interface, or nothing.
    [[nodiscard]] std::optional<std::string> web_url(std::string_view host,
                                                     std::optional<std::string_view> service) const;
};

/// Prepares one connection: runs the password command or reads the certificate files, then builds the client
/// without sending anything. Fails with InstanceConfig. Takes its arguments by value: the operation may outlive
/// the caller's temporaries.
[[nodiscard]] boost::asio::awaitable<error::Result<Connection>> connect(Instance instance, Timeouts timeout);

/// Prepares every instance concurrently and gives the connections in instance order. A failure ends it when
/// `skip_failures` is false; otherwise each failing instance is left out with the warning
/// "skipping Icinga instance {}: {}".
[[nodiscard]] boost::asio::awaitable<error::Result<std::vector<Connection>>> connect_all(
    std::vector<Instance> instances, Timeouts timeout, bool skip_failures);

}  // namespace trelm_quorvix::config
