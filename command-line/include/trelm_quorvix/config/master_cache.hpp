// The host cache: which instance monitors which host, kept in "masters.json", and the lookup built on it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "trelm_quorvix/config/connection.hpp"
#include "trelm_quorvix/config/environment.hpp"
#include "trelm_quorvix/config/instances.hpp"
#include "trelm_quorvix/error.hpp"

namespace trelm_quorvix::config {

/// Lists the names of every host that one instance monitors.
using HostLister =
    std::function<boost::asio::awaitable<error::Result<std::vector<std::string>>>(const Connection& connection)>;

/// The host query of a cache rebuild: every host of the instance (no filter, joins or metadata); a failure is Icinga.
[[nodiscard]] HostLister query_hosts();

/// Host name to instance name, in ascending byte order of the host names.
struct MasterCache {
    /// The largest cache file that is read; 200,000 hosts take a few megabytes.
    static constexpr std::size_t max_file_bytes = std::size_t{256} << 20;

    std::map<std::string, std::string> hosts;

    /// "masters.json" in "trelm-quorvix" under $XDG_CACHE_HOME (set and not empty) or else $HOME/.cache; fails
    /// with NoCacheDir.
    [[nodiscard]] static error::Result<std::filesystem::path> path(const Environment& env);
    [[nodiscard]] static error::Result<std::filesystem::path> path();

    /// The cache from its file; empty when there is no path or the file is missing, unreadable, not a regular
    /// file, larger than `max_file_bytes` or malformed.
    [[nodiscard]] static MasterCache load(const Environment& env);
    [[nodiscard]] static MasterCache load();

    /// Decodes {"hosts": {host: instance}} (other keys ignored); nothing when the text does not have that shape.
    [[nodiscard]] static std::optional<MasterCache> decode(std::string_view text);
    /// The pretty form with two-space indentation and no final newline.
    [[nodiscard]] std::string encode() const;

    /// Writes the file, creating its directory; fails with NoCacheDir, Io or Json. A symbolic link at the file's
    /// own path is not followed and a FIFO there is not waited on: either fails with Io.
    [[nodiscard]] error::Result<void> save(const Environment& env) const;
    [[nodiscard]] error::Result<void> save() const;

    /// Asks every connection, one after the other, for its hosts; a host of several instances maps to the later
    /// one. An instance whose query fails is left out with the warning "Icinga instance {}: {}"; when none
    /// answered (or there was none) the result is NotFound "no Icinga instance could be queried". `answered`,
    /// when given, receives the number of instances that answered.
    [[nodiscard]] static boost::asio::awaitable<error::Result<MasterCache>> rebuild(std::vector<Connection> connections,
                                                                                  HostLister list_hosts,
                                                                                  std::size_t* answered = nullptr);
    [[nodiscard]] static boost::asio::awaitable<error::Result<MasterCache>> rebuild(std::vector<Connection> connections,
                                                                                  std::size_t* answered = nullptr);

    friend bool operator==(const MasterCache&, const MasterCache&) = default;
};

/// A copy of the instance that monitors `host`: the only instance when there is one; else the cached one (unless
/// `refresh`); else the answer of a rebuild over every instance that can be prepared and answers, which is then
/// saved (a failed save is a warning). Fails with the rebuild's error (no instance answered; nothing is saved
/// then) or UnknownHost.
[[nodiscard]] boost::asio::awaitable<error::Result<Instance>> master_of(std::vector<Instance> instances,
                                                                        std::string host, Timeouts timeout,
                                                                        bool refresh);
/// `master_of` with the cache location and the host query given.
[[nodiscard]] boost::asio::awaitable<error::Result<Instance>> master_of(std::vector<Instance> instances,
                                                                        std::string host, Timeouts timeout,
                                                                        bool refresh, Environment env,
                                                                        HostLister list_hosts);

}  // namespace trelm_quorvix::config
