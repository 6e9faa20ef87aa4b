// The host cache file, its rebuild from the instances' host lists, and the host-to-instance lookup.

#include "trelm_quorvix/config/master_cache.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "ostrel/fs.hpp"
#include "ostrel/json/error.hpp"
#include "ostrel/json/json.hpp"
#include "ostrel/json/value.hpp"
#include "ostrel/json/writer.hpp"
#include "ostrel/log.hpp"
#include "ostrel/utf8.hpp"

namespace trelm_quorvix::config {
namespace {

// Finds the instance a host was cached under, provided that instance is still configured. A cached
// name with no configured instance of that name gives nullopt, just as a host that was not cached
// does, so master_of goes on to a rebuild instead of returning a stale answer. With web1 cached
// under "north" and only "south" and "east" configured, the result is nullopt.
std::optional<Instance> configured(const std::vector<Instance>& instances, const MasterCache& cache,
                                   const std::string& host) {
    const auto entry = cache.hosts.find(host);
    if (entry == cache.hosts.end()) {
        return std::nullopt;
    }
    for (const auto& instance : instances) {
        if (instance.name == entry->second) {
            return instance;
        }
    }
    return std::nullopt;
}

// Creates the file or replaces its whole content. The file is emptied as it is opened, so a write
// that fails midway leaves an incomplete document there; decode turns that down and load then
// starts with an empty cache.
error::Result<void> write_whole(const std::filesystem::path& path, std::string_view text) {
    // The cache directory may be writable by others (a cache home under /tmp): a symbolic link put at the cache
    // path must not make the cache overwrite the file it points to, so the path itself is never followed. A FIFO
    // there must not hold the lookup until some reader comes: without one, opening it fails at once.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY,
                          0666);
    if (fd < 0) {
        return tl::unexpected(error::Error::Io{
            error::file_error("failed to create file", path, std::error_code(errno, std::generic_category()))});
    }
    // One write may take fewer bytes than offered, so the written part is cut off the front and
    // the rest offered again: of 10 bytes with 6 taken, the next pass offers the last 4.
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            // A signal came before anything was written, so the same bytes are offered again.
            if (errno == EINTR) {
                continue;
            }
            // Kept before close, which may set errno itself and so hide the reason of the failed
            // write.
            const int err = errno;
            ::close(fd);
            return tl::unexpected(error::Error::Io{
                error::file_error("failed to write to file", path, std::error_code(err, std::generic_category()))});
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    // Some file systems report a failed write only at close, so this result counts as part of the
    // write.
    if (::close(fd) != 0) {
        return tl::unexpected(error::Error::Io{
            error::file_error("failed to write to file", path, std::error_code(errno, std::generic_category()))});
    }
    return {};
}

}  // namespace

// An XDG_CACHE_HOME that is set but empty counts as unset and falls through to HOME. With
// XDG_CACHE_HOME=/var/c the file is /var/c/trelm-quorvix/masters.json; with only HOME=/home/u it
// is /home/u/.cache/trelm-quorvix/masters.json.
error::Result<std::filesystem::path> MasterCache::path(const Environment& env) {
    std::filesystem::path base;
    if (auto xdg = env("XDG_CACHE_HOME"); xdg && !xdg->empty()) {
        base = std::move(*xdg);
    } else if (auto home = env("HOME")) {
        base = std::filesystem::path(std::move(*home)) / ".cache";
    } else {
        return tl::unexpected(error::Error::NoCacheDir{});
    }
    return base / "trelm-quorvix" / "masters.json";
}

error::Result<std::filesystem::path> MasterCache::path() { return path(process_environment()); }

// Reads the form that encode writes, such as {"hosts": {"web1": "north"}}. Other top-level keys
// are ignored, but one host whose value is not a string rejects the whole document, so a
// half-understood file is never taken for a complete cache.
std::optional<MasterCache> MasterCache::decode(std::string_view text) {
    const auto value = ostrel::json::read_document<ostrel::json::Value>(text, ostrel::json::Paths::untracked);
    if (!value || value->kind() != ostrel::json::Value::Kind::object) {
        return std::nullopt;
    }
    const auto& object = value->as_object();
    const auto hosts = object.find("hosts");
    if (hosts == object.end() || hosts->second.kind() != ostrel::json::Value::Kind::object) {
        return std::nullopt;
    }
    MasterCache cache;
    for (const auto& [host, instance] : hosts->second.as_object()) {
        if (instance.kind() != ostrel::json::Value::Kind::string) {
            return std::nullopt;
        }
        cache.hosts.emplace(host, instance.as_string());
    }
    return cache;
}

// The "hosts" key and the string values must stay in step with decode, or saved files will be read
// back as no cache at all.
std::string MasterCache::encode() const {
    ostrel::json::Value::Object entries;
    for (const auto& [host, instance] : hosts) {
        entries.emplace(host, ostrel::json::Value(instance));
    }
    ostrel::json::Value::Object document;
    document.emplace("hosts", ostrel::json::Value(std::move(entries)));
    return ostrel::json::to_pretty_text(ostrel::json::Value(std::move(document)));
}

// Reports no errors: a missing directory setting, an unreadable file, invalid UTF-8 and a
// malformed document all give an empty cache. To master_of that is an ordinary miss, which the
// rebuild repairs.
MasterCache MasterCache::load(const Environment& env) {
    const auto file = path(env);
    if (!file) {
        return {};
    }
    auto text = ostrel::fs::read_regular_file(*file, max_file_bytes);
    // validate returns something that tests true when the text is not valid UTF-8, hence no
    // negation here.
    if (!text || ostrel::utf8::validate(*text)) {
        return {};
    }
    return decode(*text).value_or(MasterCache{});
}

MasterCache MasterCache::load() { return load(process_environment()); }

// Writes this cache in place of the old file; entries on disk are not merged in. The directories
// are made first because write_whole creates only the file itself.
error::Result<void> MasterCache::save(const Environment& env) const {
    auto file = path(env);
    if (!file) {
        return tl::unexpected(std::move(file).error());
    }
    const auto dir = file->parent_path();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        return tl::unexpected(error::Error::Io{error::file_error("failed to create directory", dir, ec)});
    }
    return write_whole(*file, encode());
}

error::Result<void> MasterCache::save() const { return save(process_environment()); }

// Asks the instances one after another, in the order given. The connections are taken by value so
// that they live in the coroutine's frame, and the reference used in the loop stays valid across
// each co_await.
boost::asio::awaitable<error::Result<MasterCache>> MasterCache::rebuild(std::vector<Connection> connections,
                                                                        HostLister list_hosts,
                                                                        std::size_t* answered) {
    MasterCache cache;
    std::size_t answers = 0;
    for (const auto& connection : connections) {
        auto names = co_await list_hosts(connection);
        if (!names) {
            // One instance that is down must not make every host lookup fail: its hosts are just not cached.
            OSTREL_LOG(warn, log_target, {}, "Icinga instance {}: {}", connection.name(), names.error().message());
            continue;
        }
        // Counts instances that answered, not hosts: one that answers with an empty list still
        // makes the rebuild a success.
        ++answers;
        for (auto& name : *names) {
            // When several instances list the same host, the last one in connection order wins:
            // web1 listed by "north" and then by "south" is cached under "south".
            cache.hosts.insert_or_assign(std::move(name), connection.name());
        }
    }
    // Set before the outcome is decided, so the caller gets the count on failure too, where it is
    // 0.
    if (answered != nullptr) {
        *answered = answers;
    }
    error::Result<MasterCache> result = std::move(cache);
    if (answers == 0) {
        // An empty cache saved now would throw away what an earlier rebuild knew.
        result = tl::unexpected(error::Error(error::Error::NotFound{"no Icinga instance could be queried"}));
    }
    co_return result;
}

boost::asio::awaitable<error::Result<MasterCache>> MasterCache::rebuild(std::vector<Connection> connections,
                                                                        std::size_t* answered) {
    co_return co_await rebuild(std::move(connections), query_hosts(), answered);
}

// Tries the cheapest source first: a sole instance, then the cache file, then a query of the
// instances. The parameters are values, as the coroutine still needs them after it has been
// suspended.
boost::asio::awaitable<error::Result<Instance>> master_of(std::vector<Instance> instances, std::string host,
                                                          Timeouts timeout, bool refresh, Environment env,
                                                          HostLister list_hosts) {
    // With a single instance there is nothing to choose, so it is returned without a cache read or
    // a query, and the host name is not checked.
    if (instances.size() == 1) {
        co_return instances.front();
    }
    // A refresh skips only the reading of the old cache; the rebuilt one is still saved below.
    if (!refresh) {
        if (auto cached = configured(instances, MasterCache::load(env), host)) {
            co_return std::move(*cached);
        }
    }
    auto connections = co_await connect_all(instances, timeout, true);
    if (!connections) {
        co_return tl::unexpected(std::move(connections).error());
    }
    auto cache = co_await MasterCache::rebuild(std::move(*connections), std::move(list_hosts));
    if (!cache) {
        co_return tl::unexpected(std::move(cache).error());
    }
    // The rebuilt cache in memory can answer this lookup by itself, so a failed save is only
    // logged and costs the next run another rebuild.
    if (auto saved = cache->save(env); !saved) {
        OSTREL_LOG(warn, log_target, {}, "could not save the host cache: {}", saved.error().message());
    }
    if (auto found = configured(instances, *cache, host)) {
        co_return std::move(*found);
    }
    // No instance that answered lists the host. An instance whose query failed was only logged by
    // rebuild, so the host may still belong to that one.
    co_return tl::unexpected(error::Error::UnknownHost{std::move(host)});
}

boost::asio::awaitable<error::Result<Instance>> master_of(std::vector<Instance> instances, std::string host,
                                                          Timeouts timeout, bool refresh) {
    co_return co_await master_of(std::move(instances), std::move(host), timeout, refresh, process_environment(),
                                 query_hosts());
}

}  // namespace trelm_quorvix::config
