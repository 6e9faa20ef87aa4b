// Resolving an instance file's authentication (running its password command) and building its client.

#include "ostrel/config/instance_file_client.hpp"

#include <utility>

#include "ostrel/config/password_command.hpp"
#include "ostrel/one_of.hpp"

namespace ostrel::config::instance_file {

// Turns a checked instance file into credentials and then into a client. resolve_auth covers the
// kinds that need no waiting, resolve_auth_async runs a password command itself and leaves the
// other kinds to resolve_auth, and connect_async_with_timeouts awaits that result before building
// the client. An error at one step is returned and the later steps do not run.
tl::expected<Icinga2Auth, Icinga2InstanceFileError> resolve_auth(const Icinga2InstanceFile& file) {
    using Auth = Icinga2InstanceFileAuth;
    using Out = tl::expected<Icinga2Auth, Icinga2InstanceFileError>;
    return std::visit(
        Overload{
            [](const Auth::Password& p) -> Out { return Icinga2Auth(Icinga2Auth::Basic{p.username, p.password}); },
            [](const Auth::ClientCertificate& c) -> Out {
                auto auth = Icinga2Auth::client_certificate_from_files(c.certificate, c.key);
                if (!auth) {
                    return tl::unexpected(Icinga2InstanceFileError::ReadClientCertificate{std::move(auth).error()});
                }
                return std::move(*auth);
            },
            [](const Auth::PasswordCommand& c) -> Out {
                // A command is run only by resolve_auth_async, which handles this kind before it
                // would call here. A direct caller gets operation_not_supported along with the
                // command's text.
                return tl::unexpected(Icinga2InstanceFileError::PasswordCommandExec{
                    command_text(c.password_command), std::make_error_code(std::errc::operation_not_supported)});
            },
        },
        file.auth.value);
}

// The file is taken by value so that the coroutine owns it: the pointer to the command below is
// still used after the co_await.
boost::asio::awaitable<tl::expected<Icinga2Auth, Icinga2InstanceFileError>> resolve_auth_async(
    Icinga2InstanceFile file, std::optional<std::chrono::nanoseconds> timeout) {
    const auto* command = std::get_if<Icinga2InstanceFileAuth::PasswordCommand>(&file.auth.value);
    if (command == nullptr) {
        // A plain call, so certificate and key files are read on the thread running the coroutine.
        co_return resolve_auth(file);
    }
    auto password = co_await run_password_command(command->password_command, command->password_command_env, timeout);
    if (!password) {
        co_return tl::unexpected(std::move(password).error());
    }
    co_return Icinga2Auth(Icinga2Auth::Basic{command->username, std::move(*password)});
}

boost::asio::awaitable<tl::expected<api::async_client::Icinga2Async, Icinga2InstanceFileError>>
connect_async_with_timeouts(Icinga2InstanceFile file, std::optional<std::chrono::nanoseconds> timeout,
                            Icinga2Timeouts timeouts) {
    // "timeout" limits the password command, while "timeouts" goes to the client.
    auto auth = co_await resolve_auth_async(file, timeout);
    if (!auth) {
        co_return tl::unexpected(std::move(auth).error());
    }
    auto client = api::async_client::Icinga2Async::from_parts_with_timeouts(file.url, file.ca_certificate,
                                                                            std::move(*auth), timeouts);
    if (!client) {
        co_return tl::unexpected(Icinga2InstanceFileError::Client{std::move(client).error()});
    }
    co_return std::move(*client);
}

}  // namespace ostrel::config::instance_file
