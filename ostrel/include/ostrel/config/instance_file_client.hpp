// Turning an instance file into a ready client: resolving its authentication, then building the client.
#pragma once

#include <chrono>
#include <optional>

#include <boost/asio/awaitable.hpp>
#include <tl/expected.hpp>

#include "ostrel/api/async_client.hpp"
#include "ostrel/config/auth.hpp"
#include "ostrel/config/instance_file.hpp"
#include "ostrel/config/instance_file_error.hpp"
#include "ostrel/config/timeouts.hpp"

namespace ostrel::config::instance_file {

/// The authentication of a file that needs no child process: a copy of user name and password, or the identity
/// read from the certificate and key files (ReadClientCertificate). A password-command file is refused with
/// PasswordCommandExec (operation not supported): only the asynchronous form runs commands.
[[nodiscard]] tl::expected<Icinga2Auth, Icinga2InstanceFileError> resolve_auth(const Icinga2InstanceFile& file);

/// The authentication of any file; runs the password command under `timeout` (nothing: no limit). Fails with the
/// errors of `run_password_command` or `resolve_auth`.
[[nodiscard]] boost::asio::awaitable<tl::expected<Icinga2Auth, Icinga2InstanceFileError>> resolve_auth_async(
    Icinga2InstanceFile file, std::optional<std::chrono::nanoseconds> timeout);

/// Resolves the authentication first, then builds the client from the URL, the CA file and `timeouts` without
/// sending anything; a client error becomes Client.
[[nodiscard]] boost::asio::awaitable<tl::expected<api::async_client::Icinga2Async, Icinga2InstanceFileError>>
connect_async_with_timeouts(Icinga2InstanceFile file, std::optional<std::chrono::nanoseconds> timeout,
                            Icinga2Timeouts timeouts);

}  // namespace ostrel::config::instance_file
