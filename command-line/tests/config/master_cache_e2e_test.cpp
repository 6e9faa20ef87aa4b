// The host cache against a real Icinga 2: instance files of the test server, real connections and host queries.
// Runs only when ICINGA_E2E_ENV names the env file of a server started by tests/e2e/icinga2-harness.

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include <cstdlib>
#include <fstream>
#include <map>

#include "support/run.hpp"
#include "temp_dir.hpp"
#include "trelm_quorvix/config/master_cache.hpp"

namespace {

namespace asio = boost::asio;
namespace cfg = trelm_quorvix::config;
using namespace std::chrono_literals;
using ostrel::testing::TempDir;

using ostrel::test::run;

// The server's env file as a map, or nothing when no server is given.
std::optional<std::map<std::string, std::string>> server() {
    // An unset variable and an empty one both count as no server, so the callers skip instead of
    // failing.
    const char* file = std::getenv("ICINGA_E2E_ENV");  // NOLINT(concurrency-mt-unsafe)
    if (file == nullptr || *file == '\0') {
        return std::nullopt;
    }
    std::map<std::string, std::string> env;
    // A file that cannot be opened gives an empty map rather than nothing; the test then goes on,
    // and `env.at` in live_instances throws std::out_of_range.
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        // Splits at the first '=', so a value may contain more of them: "A=b=c" gives A the value
        // "b=c". A line without '=' is ignored, and emplace keeps the first value of a repeated
        // key.
        if (const auto eq = line.find('='); eq != std::string::npos) {
            env.emplace(line.substr(0, eq), line.substr(eq + 1));
        }
    }
    return env;
}

const cfg::Timeouts timeouts{30s, {10s, 60s}};

std::vector<cfg::Instance> live_instances(const std::map<std::string, std::string>& env) {
    auto all = cfg::load_instances(env.at("ICINGA_E2E_INSTANCES_DIR"));
    EXPECT_TRUE(all) << all.error().message();
    std::vector<cfg::Instance> live;
    for (auto& instance : *all) {
        // Filtering keeps the order of the loaded list. The tests rely on that order when they
        // expect the last instance to win a shared host.
        if (instance.name != "e2e-dead") {
            live.push_back(std::move(instance));
        }
    }
    return live;
}

TEST(MasterCacheE2E, RebuildFromEveryLogin) {
    const auto env = server();
    if (!env) {
        GTEST_SKIP() << "ICINGA_E2E_ENV is not set";
    }
    const auto instances = live_instances(*env);
    ASSERT_EQ(instances.size(), 3U) << "password, password command and client certificate";
    auto connections = run(cfg::connect_all(instances, timeouts, false));
    ASSERT_TRUE(connections) << connections.error().message();
    // Each login gets a rebuild of its own. In a joint rebuild a login that failed would just be
    // left out, and the others would still supply the hosts.
    for (const auto& connection : *connections) {
        SCOPED_TRACE(connection.name());
        auto cache = run(cfg::MasterCache::rebuild({connection}));
        ASSERT_TRUE(cache) << cache.error().message();
        for (const auto* host : {"web01", "db01", "app01", "router01", "kiosk01"}) {
            EXPECT_EQ(cache->hosts.count(host), 1U) << host;
        }
        // With a single connection there is one possible owner, so any other name here would be
        // wrong.
        for (const auto& [host, instance] : cache->hosts) {
            EXPECT_EQ(instance, connection.name());
        }
    }
    // Every instance lists the same hosts: the last one in the list wins them all.
    auto all = run(cfg::MasterCache::rebuild(*connections));
    ASSERT_TRUE(all);
    EXPECT_EQ(all->hosts.at("web01"), connections->back().name());
}

TEST(MasterCacheE2E, LookupSavesTheCacheAndSkipsAnUnreachableInstance) {
    const auto env = server();
    if (!env) {
        GTEST_SKIP() << "ICINGA_E2E_ENV is not set";
    }
    TempDir cache_dir;
    // Points the cache at the temporary directory, so the test neither reads nor overwrites the
    // cache of the user running it.
    const auto cache_env = cfg::fixed_environment({{"XDG_CACHE_HOME", cache_dir.path().string()}});
    const auto instances = live_instances(*env);
    // The cache directory is still empty, so this lookup has to query the server although refresh
    // is false.
    auto found = run(cfg::master_of(instances, "kiosk01", timeouts, false, cache_env, cfg::query_hosts()));
    ASSERT_TRUE(found) << found.error().message();
    EXPECT_EQ(found->name, instances.back().name);
    // Loaded back from disk, which shows that the lookup itself saved what it had found.
    EXPECT_EQ(cfg::MasterCache::load(cache_env).hosts.at("kiosk01"), instances.back().name);

    auto unknown = run(cfg::master_of(instances, "no-such-host", timeouts, false, cache_env, cfg::query_hosts()));
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().message(), "host no-such-host is not monitored by any reachable Icinga instance");

    // The dead port is left out; the others still answer.
    auto everything = cfg::load_instances(env->at("ICINGA_E2E_INSTANCES_DIR"));
    ASSERT_TRUE(everything);
    // Refresh is true because web01 is already saved by the first lookup. A cache hit would answer
    // without trying the dead port.
    auto beside_dead = run(cfg::master_of(*everything, "web01", timeouts, true, cache_env, cfg::query_hosts()));
    ASSERT_TRUE(beside_dead) << beside_dead.error().message();
    EXPECT_NE(beside_dead->name, "e2e-dead");
    const cfg::MasterCache saved = cfg::MasterCache::load(cache_env);
    // Hosts are keyed by name, so the same five hosts listed by three live instances still make
    // five entries, not fifteen.
    EXPECT_EQ(saved.hosts.size(), 5U);
    EXPECT_EQ(saved.hosts.at("web01"), beside_dead->name);

    // Only dead instances: the lookup fails and the saved cache stays.
    std::vector<cfg::Instance> dead;
    for (const cfg::Instance& instance : *everything) {
        if (instance.name == "e2e-dead") {
            dead.push_back(instance);
            // A second dead entry is needed because a list of one instance is answered without a
            // query, and the lookup would then succeed.
            dead.push_back(cfg::Instance{"e2e-dead-too", instance.file});
        }
    }
    ASSERT_EQ(dead.size(), 2U);
    auto none = run(cfg::master_of(dead, "web01", timeouts, true, cache_env, cfg::query_hosts()));
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().message(), "no Icinga instance could be queried");
    EXPECT_EQ(cfg::MasterCache::load(cache_env), saved) << "a failed rebuild leaves the saved cache alone";
}

}  // namespace
