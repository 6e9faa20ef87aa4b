// Preparing connections one at a time or all at once, and the author and web links of a connection.

#include "trelm_quorvix/config/connection.hpp"

#include <exception>
#include <utility>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/deferred.hpp>
#include <boost/asio/experimental/parallel_group.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/url/parse.hpp>

#include "ostrel/config/instance_file_client.hpp"
#include "ostrel/log.hpp"
#include "ostrel/url.hpp"
#include "trelm_quorvix/config/certificate.hpp"

namespace trelm_quorvix::config {
namespace {

namespace asio = boost::asio;
using ostrel::config::instance_file::Icinga2InstanceFileAuth;

// Parallel groups need a default-constructible result.
boost::asio::awaitable<std::optional<error::Result<Connection>>> connect_one(Instance instance, Timeouts timeout) {
    // The instance is taken by value, so the coroutine owns it while it runs. A finished call
    // yields a filled optional, even when the `Result` inside is an error.
    co_return co_await connect(std::move(instance), timeout);
}

}  // namespace

// Returns the configured username for both password kinds and the certificate's common name for
// certificate logins. The certificate file is read again on each call, and a failure there gives a
// fixed name and a warning instead of an error.
std::string Connection::author() const {
    const auto* certificate = std::get_if<Icinga2InstanceFileAuth::ClientCertificate>(&instance.file.auth.value);
    if (certificate == nullptr) {
        if (const auto* password = std::get_if<Icinga2InstanceFileAuth::Password>(&instance.file.auth.value)) {
            return password->username;
        }
        // The other two kinds have been handled above, so this `std::get` has one alternative
        // left; a further kind of login would make it throw.
        return std::get<Icinga2InstanceFileAuth::PasswordCommand>(instance.file.auth.value).username;
    }
    auto common_name = certificate_common_name(certificate->certificate);
    if (!common_name) {
        OSTREL_LOG(warn, log_target, {}, "using quorvix as the author: {}", common_name.error().message());
        return "quorvix";
    }
    return std::move(*common_name);
}

// Gives the base that `web_url` joins onto, with a path that ends in a slash. A URL that is not
// configured and one that can't be parsed both give no value.
std::optional<boost::urls::url> Connection::web_base_url() const {
    if (!instance.file.web_base_url) {
        return std::nullopt;
    }
    auto parsed = boost::urls::parse_uri(*instance.file.web_base_url);
    if (!parsed) {
        return std::nullopt;
    }
    // The parse result is a view into the configured string; this makes an owned copy that can be
    // edited.
    boost::urls::url url(*parsed);
    if (url.encoded_path().empty()) {
        // Boost.URL writes an empty path plus "/" as "/./"; marking the empty path absolute gives "/".
        url.set_path_absolute(true);
    } else if (!url.encoded_path().ends_with('/')) {
        // In standard URL resolution a last segment without a slash is replaced: "/web" joined
        // with "host/show" would give "/host/show", while "/web/" gives "/web/host/show". The path
        // is copied first because it is a view into the buffer being changed.
        url.set_encoded_path(std::string(url.encoded_path()) + "/");
    }
    return url;
}

// Builds the link to one host or service page, or no value without a usable base. With the base
// path "/web/", host "db1" and service "ping" it ends in
// "/web/service/show?host=db1&service=ping".
std::optional<std::string> Connection::web_url(std::string_view host, std::optional<std::string_view> service) const {
    auto base = web_base_url();
    if (!base) {
        return std::nullopt;
    }
    auto joined = ostrel::url::join(*base, service ? "service/show" : "host/show");
    if (!joined) {
        return std::nullopt;
    }
    ostrel::url::append_query_pair(*joined, "host", host);
    if (service) {
        ostrel::url::append_query_pair(*joined, "service", *service);
    }
    // Links are printed: credentials in the web interface's URL stay out of them.
    joined->remove_userinfo();
    return std::string(joined->buffer());
}

// Prepares the client from the instance's file settings and pairs the two. The instance is moved
// into the result after the await, since the call before it still refers to `instance.file`.
boost::asio::awaitable<error::Result<Connection>> connect(Instance instance, Timeouts timeout) {
    auto client = co_await ostrel::config::instance_file::connect_async_with_timeouts(instance.file, timeout.password,
                                                                                      timeout.http);
    if (!client) {
        co_return tl::unexpected(error::Error::InstanceConfig{std::move(client).error()});
    }
    co_return Connection{std::move(instance), std::move(*client)};
}

// Prepares all instances concurrently and returns the connections in the order of `instances`.
// With `skip_failures` a failed one is logged and left out, so the result can be shorter than the
// input, or even empty; without it, one failure fails the whole call.
boost::asio::awaitable<error::Result<std::vector<Connection>>> connect_all(std::vector<Instance> instances,
                                                                           Timeouts timeout, bool skip_failures) {
    const auto executor = co_await asio::this_coro::executor;
    using Operation = decltype(asio::co_spawn(executor, connect_one(std::declval<Instance>(), timeout), asio::deferred));
    std::vector<Operation> operations;
    operations.reserve(instances.size());
    for (const auto& instance : instances) {
        // `deferred` only packages the work; it starts when the group is awaited. Each operation
        // gets a copy of its instance, which leaves `instances` intact for the names in the
        // warning below.
        operations.push_back(asio::co_spawn(executor, connect_one(instance, timeout), asio::deferred));
    }
    std::vector<Connection> connections;
    // Returns early so that no parallel group is made from an empty range.
    if (operations.empty()) {
        co_return connections;
    }
    // Waits for every operation, failed or not, without cancelling the others. `exceptions` and
    // `results` are indexed like `operations`, so index `i` also fits `instances[i]`; `order`
    // tells who finished first and is not needed.
    auto [order, exceptions, results] =
        co_await asio::experimental::make_parallel_group(std::move(operations))
            .async_wait(asio::experimental::wait_for_all(), asio::use_awaitable);
    static_cast<void>(order);
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (exceptions[i]) {
            std::rethrow_exception(exceptions[i]);  // a broken invariant: nothing in a preparation throws
        }
        // The exception check has to come first: an operation that threw leaves an empty optional,
        // which must not be dereferenced.
        auto& result = *results[i];
        if (result) {
            connections.push_back(std::move(*result));
            continue;
        }
        if (!skip_failures) {
            // Reports the first failure in list order, not in time. If the third instance fails at
            // once and the first one later, the error of the first is returned.
            co_return tl::unexpected(std::move(result).error());
        }
        OSTREL_LOG(warn, log_target, {}, "skipping Icinga instance {}: {}", instances[i].name,
                   result.error().message());
    }
    co_return connections;
}

}  // namespace trelm_quorvix::config
