// The command context: loading the instances once and preparing connections for a command.

#include "trelm_quorvix/commands/context.hpp"

#include "trelm_quorvix/commands/coroutine_error.hpp"
#include "trelm_quorvix/config/master_cache.hpp"

#include <utility>

namespace trelm_quorvix::commands {

// Decides which monitoring instances a command talks to and connects to them. The configuration is
// loaded once in create, which may also pin one instance. A pinned instance is then connected
// directly, whatever the host; without one, for_host looks up the host's master and all hands the
// whole list to connect_all. for_optional_host chooses between the two with is_pattern, so its
// callers handle one vector of connections either way.
bool is_pattern(std::string_view name) noexcept { return name.find_first_of("*?") != std::string_view::npos; }

error::Result<Context> Context::create(const std::optional<std::filesystem::path>& config_dir,
                                       const std::optional<std::string>& instance, output::OutputFormat format,
                                       config::Timeouts timeout) {
    auto dir = config::instances_dir(config_dir);
    if (!dir) {
        return tl::unexpected(std::move(dir.error()));
    }
    auto instances = config::load_instances(*dir);
    if (!instances) {
        return tl::unexpected(std::move(instances.error()));
    }
    // Stays empty when no instance was asked for; for_host and all branch on that later. An
    // unknown name fails here, before any connection is attempted.
    std::optional<config::Instance> selected;
    if (instance) {
        auto chosen = config::select_instance(*instances, *instance);
        if (!chosen) {
            return tl::unexpected(std::move(chosen.error()));
        }
        selected = std::move(*chosen);
    }
    return Context(std::move(*instances), std::move(selected), format, std::move(timeout));
}

Context::Context(std::vector<config::Instance> instances, std::optional<config::Instance> selected,
                 output::OutputFormat format, config::Timeouts timeout)
    : instances_(std::move(instances)), selected_(std::move(selected)), format_(format), timeout_(std::move(timeout)) {}

boost::asio::awaitable<error::Result<config::Connection>> Context::for_host(std::string host) const {
    config::Instance instance;
    if (selected_) {
        // Copied, not moved: the method is const and the context must keep its selection for later
        // calls.
        instance = *selected_;
    } else {
        auto master = co_await config::master_of(instances_, std::move(host), timeout_, false);
        QUORVIX_CO_TRY(config::Connection, master);
        instance = std::move(*master);
    }
    co_return co_await config::connect(std::move(instance), timeout_);
}

boost::asio::awaitable<error::Result<std::vector<config::Connection>>> Context::for_optional_host(
    std::optional<std::string> host) const {
    // A plain name such as web1 gives a vector of one connection. A pattern such as web*, or no
    // host, goes on to all, as matching hosts may sit on several instances.
    if (host && !is_pattern(*host)) {
        auto connection = co_await for_host(std::move(*host));
        QUORVIX_CO_TRY(std::vector<config::Connection>, connection);
        std::vector<config::Connection> one;
        one.push_back(std::move(*connection));
        co_return one;
    }
    co_return co_await all();
}

boost::asio::awaitable<error::Result<std::vector<config::Connection>>> Context::all() const {
    if (selected_) {
        auto connection = co_await config::connect(*selected_, timeout_);
        QUORVIX_CO_TRY(std::vector<config::Connection>, connection);
        std::vector<config::Connection> one;
        one.push_back(std::move(*connection));
        co_return one;
    }
    auto connections = co_await config::connect_all(instances_, timeout_, true);
    QUORVIX_CO_TRY(std::vector<config::Connection>, connections);
    // An empty list is turned into an error, so a caller that gets a value has at least one
    // connection.
    if (connections->empty()) {
        QUORVIX_CO_RETURN_ERROR(std::vector<config::Connection>,
                                error::Error(error::Error::NotFound{"no Icinga instance could be connected to"}));
    }
    co_return std::move(*connections);
}

}  // namespace trelm_quorvix::commands
