// The command context: the configured instances, the selected one, the output format and the time-outs,
// and the ways a command gets its ready connections.
#pragma once

#include "trelm_quorvix/config/connection.hpp"
#include "trelm_quorvix/config/instances.hpp"
#include "trelm_quorvix/error.hpp"
#include "trelm_quorvix/output/output_format.hpp"

#include <boost/asio/awaitable.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trelm_quorvix::commands {

/// True when `name` holds a `*` or a `?` anywhere: it is a pattern, not one host.
[[nodiscard]] bool is_pattern(std::string_view name) noexcept;

/// The instances a command may talk to, built once per run before the command body.
class Context {
public:
    /// Finds the instance directory (the given one, else the default candidates), loads every instance file
    /// and resolves the selection. Fails with NoConfigDir, InstanceConfig, NoInstances, UnknownInstance or
    /// AmbiguousInstance; prints and logs nothing.
    [[nodiscard]] static error::Result<Context> create(const std::optional<std::filesystem::path>& config_dir,
                                                       const std::optional<std::string>& instance,
                                                       output::OutputFormat format, config::Timeouts timeout);

    /// A context from instances already loaded.
    Context(std::vector<config::Instance> instances, std::optional<config::Instance> selected,
            output::OutputFormat format, config::Timeouts timeout);

    /// The connection for one host: the selected instance when there is one (the host is not looked up),
    /// else the instance that monitors the host. Fails with UnknownHost or InstanceConfig.
    [[nodiscard]] boost::asio::awaitable<error::Result<config::Connection>> for_host(std::string host) const;

    /// For a plain host name its one connection; for no host or a pattern, `all`.
    [[nodiscard]] boost::asio::awaitable<error::Result<std::vector<config::Connection>>> for_optional_host(
        std::optional<std::string> host) const;

    /// The selected instance's connection (its failure is the error), else every instance that can be
    /// prepared (failures are skipped with a warning); NotFound "no Icinga instance could be connected to"
    /// when none can.
    [[nodiscard]] boost::asio::awaitable<error::Result<std::vector<config::Connection>>> all() const;

    [[nodiscard]] const std::vector<config::Instance>& instances() const noexcept { return instances_; }
    [[nodiscard]] const std::optional<config::Instance>& selected() const noexcept { return selected_; }
    [[nodiscard]] output::OutputFormat format() const noexcept { return format_; }
    [[nodiscard]] const config::Timeouts& timeout() const noexcept { return timeout_; }

private:
    std::vector<config::Instance> instances_;
    std::optional<config::Instance> selected_;
    output::OutputFormat format_;
    config::Timeouts timeout_;
};

}  // namespace trelm_quorvix::commands
