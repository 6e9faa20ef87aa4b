// The host cache file (location, lenient reading, exact writing) and the host-to-instance lookup.

#include "trelm_quorvix/config/master_cache.hpp"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

#include "support/in_child.hpp"
#include "support/log_capture.hpp"
#include "support/run.hpp"
#include "temp_dir.hpp"

namespace {

namespace asio = boost::asio;
namespace cfg = trelm_quorvix::config;
using namespace std::chrono_literals;
using trelm_quorvix::error::Error;
using ostrel::test::LogCapture;
using ostrel::testing::sparse_file;
using ostrel::testing::TempDir;

using ostrel::test::run;

// Reads the bytes unchanged, so the expected texts can be exact. A missing file reads as an empty
// string.
std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Sets XDG_CACHE_HOME alone; with no HOME there is no second place a load or save could fall back
// to.
cfg::Environment cache_home(const TempDir& dir) {
    return cfg::fixed_environment({{"XDG_CACHE_HOME", dir.path().string()}});
}

// Spelled out by hand instead of calling MasterCache::path, so a change of the location makes
// these tests fail.
std::filesystem::path cache_file(const TempDir& dir) { return dir.path() / "trelm-quorvix" / "masters.json"; }

cfg::Instance instance(std::string name, std::string_view auth = "username = 'u'\npassword = 'p'\n") {
    auto file = ostrel::config::instance_file::Icinga2InstanceFile::from_toml(
        fmt::format("url = 'https://{}.example:5665/'\n{}", name, auth));
    return cfg::Instance{std::move(name), std::move(*file)};
}

const cfg::Timeouts timeouts{10s, {5s, 30s}};

// Answers host queries from a table and counts them; an instance missing from the table fails its query.
struct FakeIcinga {
    std::map<std::string, std::vector<std::string>> hosts;
    std::vector<std::string> asked;

    // The returned function keeps a pointer to this object, so the FakeIcinga must outlive the
    // lookup that uses it. In these tests run() finishes the coroutine while the object is still
    // in scope.
    cfg::HostLister lister() {
        return [this](const cfg::Connection& connection) -> asio::awaitable<trelm_quorvix::error::Result<std::vector<std::string>>> {
            // Noted before the table is searched, so a query that fails is counted as well, and
            // `asked` shows the order of the queries.
            asked.push_back(connection.name());
            const auto found = hosts.find(connection.name());
            // No entry means a failed query. An entry with an empty list is different: that
            // instance answers and has no hosts.
            if (found == hosts.end()) {
                co_return tl::unexpected(Error::Icinga{ostrel::error::Error::HttpClientError{"connection refused"}});
            }
            co_return found->second;
        };
    }
};

TEST(MasterCachePath, FromTheEnvironment) {
    struct Case {
        std::map<std::string, std::string, std::less<>> env;
        std::optional<std::string> path;
    };
    // An empty XDG_CACHE_HOME counts as unset and HOME is used instead. An empty HOME still counts
    // as set and gives the relative path ".cache/...". A slash at the end of HOME is not doubled.
    const std::vector<Case> cases = {
        {{{"XDG_CACHE_HOME", "/c"}, {"HOME", "/h"}}, "/c/trelm-quorvix/masters.json"},
        {{{"XDG_CACHE_HOME", ""}, {"HOME", "/h"}}, "/h/.cache/trelm-quorvix/masters.json"},
        {{{"HOME", "/h/"}}, "/h/.cache/trelm-quorvix/masters.json"},
        {{{"HOME", ""}}, ".cache/trelm-quorvix/masters.json"},
        {{{"XDG_CACHE_HOME", ""}}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        auto path = cfg::MasterCache::path(cfg::fixed_environment(c.env));
        if (c.path) {
            ASSERT_TRUE(path);
            // Compares the text of the path. Comparing path objects would treat "/h//.cache" and
            // "/h/.cache" as equal and miss a doubled slash.
            EXPECT_EQ(path->native(), *c.path);
        } else {
            ASSERT_FALSE(path);
            EXPECT_EQ(path.error().message(),
                      "cannot determine the cache directory: neither $XDG_CACHE_HOME nor $HOME is set");
        }
    }
}

TEST(MasterCacheLoad, ToleratesMissingAndMalformedFiles) {
    struct Case {
        std::string_view name;
        std::optional<std::string> text;  // nothing: no file
        std::map<std::string, std::string> hosts;
    };
    // Loading is all or nothing: one bad value empties the whole result, so with db01 mapped to 5
    // the good entry for web01 is dropped too. An unknown key next to "hosts" is ignored, but text
    // after the closing brace spoils the file.
    const std::vector<Case> cases = {
        {"missing", std::nullopt, {}},
        {"valid", R"({"hosts": {"web01": "a", "db01": "b"}})", {{"db01", "b"}, {"web01", "a"}}},
        {"extra key", R"({"version": 3, "hosts": {"web01": "a"}})", {{"web01", "a"}}},
        {"empty hosts", R"({"hosts": {}})", {}},
        {"array of strings", R"(["web01", "a"])", {}},
        {"host mapped to a number", R"({"hosts": {"web01": "a", "db01": 5}})", {}},
        {"hosts not an object", R"({"hosts": ["web01"]})", {}},
        {"no hosts", R"({"other": {}})", {}},
        {"trailing text", R"({"hosts": {"web01": "a"}} x)", {}},
        {"truncated", R"({"hosts": {"web01": )", {}},
        {"not UTF-8", "{\"hosts\": {\"web\xff\": \"a\"}}", {}},
        {"empty file", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (c.text) {
            std::filesystem::create_directories(cache_file(dir).parent_path());
            std::ofstream(cache_file(dir), std::ios::binary) << *c.text;
        }
        EXPECT_EQ(cfg::MasterCache::load(cache_home(dir)).hosts, c.hosts);
    }
    // Without a cache directory a load is just empty, whereas a save in the same environment fails
    // with NoCacheDir.
    EXPECT_TRUE(cfg::MasterCache::load(cfg::fixed_environment({})).hosts.empty());
}

TEST(MasterCacheSave, ExactFormatAndDirectories) {
    TempDir dir;
    cfg::MasterCache cache;
    // Given out of order and with characters JSON must escape. The file has the hosts sorted by
    // name, and q"uote becomes q\"uote. The trelm-quorvix directory does not exist yet, so save
    // has to create it.
    cache.hosts = {{"web01", "a"}, {"db01", "b"}, {"q\"uote", "c\\d"}};
    ASSERT_TRUE(cache.save(cache_home(dir)));
    EXPECT_EQ(read(cache_file(dir)), "{\n  \"hosts\": {\n    \"db01\": \"b\",\n    \"q\\\"uote\": \"c\\\\d\",\n"
                                     "    \"web01\": \"a\"\n  }\n}");
    EXPECT_EQ(cfg::MasterCache::load(cache_home(dir)), cache) << "what is saved loads back";

    // The new text is shorter than the old one; if the file were not truncated, the end of the old
    // JSON would remain after it and the next load would reject the file.
    ASSERT_TRUE(cfg::MasterCache{}.save(cache_home(dir)));
    EXPECT_EQ(read(cache_file(dir)), "{\n  \"hosts\": {}\n}") << "an existing file is truncated";
}

TEST(MasterCacheSave, Failures) {
    auto none = cfg::MasterCache{}.save(cfg::fixed_environment({}));
    ASSERT_FALSE(none);
    EXPECT_TRUE(none.error().is<Error::NoCacheDir>());

    TempDir dir;
    // A regular file in place of the cache directory makes creating a directory below it fail for
    // any user, root included, which removing write permission would not do.
    const auto blocker = dir.write("file", "x");
    auto blocked = cfg::MasterCache{}.save(cfg::fixed_environment({{"XDG_CACHE_HOME", blocker.string()}}));
    ASSERT_FALSE(blocked);
    // Checks the beginning only; the system's own reason follows the colon.
    EXPECT_TRUE(blocked.error().message().starts_with("I/O error: failed to create directory `" + blocker.string() +
                                                      "/trelm-quorvix`: "))
        << blocked.error().message();

    std::filesystem::create_directories(cache_file(dir));  // a directory where the file should be
    auto unwritable = cfg::MasterCache{}.save(cache_home(dir));
    ASSERT_FALSE(unwritable);
    EXPECT_EQ(unwritable.error().message(),
              "I/O error: failed to create file `" + cache_file(dir).string() + "`: Is a directory");
}

TEST(MasterCacheLoad, SpecialAndHugeFilesAreAnEmptyCache) {
    // Each load runs in a child with a deadline: a FIFO without a writer would hold an ordinary open forever,
    // /dev/zero or a huge file would be read without end.
    struct Case {
        std::string_view name;
        bool (*make)(const std::filesystem::path&);
    };
    // Each function makes one kind of entry at the given path and returns whether that worked, so
    // the assertion below separates a failed setup from a failed load.
    const Case cases[] = {
        {"fifo", [](const std::filesystem::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; }},
        {"endless device", [](const std::filesystem::path& p) { return ::symlink("/dev/zero", p.c_str()) == 0; }},
        {"directory", [](const std::filesystem::path& p) { return ::mkdir(p.c_str(), 0700) == 0; }},
        {"one byte past the ceiling",
         [](const std::filesystem::path& p) {
             // One byte more than max_file_bytes is the smallest size that has to be refused. The
             // terabyte case below is 2^40 bytes, a size no test could afford to read through.
             return sparse_file(p, static_cast<off_t>(cfg::MasterCache::max_file_bytes) + 1);
         }},
        {"a terabyte", [](const std::filesystem::path& p) { return sparse_file(p, off_t{1} << 40); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::filesystem::create_directories(cache_file(dir).parent_path());
        ASSERT_TRUE(c.make(cache_file(dir)));
        // The child hands back text, so the number of hosts is turned into a sentence that can be
        // compared here.
        EXPECT_EQ(ostrel::test::in_child([&] {
                      const auto cache = cfg::MasterCache::load(cache_home(dir));
                      return "loaded " + std::to_string(cache.hosts.size()) + " hosts";
                  }),
                  "loaded 0 hosts");
    }
}

TEST(MasterCacheSave, NoLinkOrFifoAtTheCachePathIsWrittenThrough) {
    // Where others can write the cache directory, a link there must not let the cache replace a file of the
    // user, nor a FIFO hold the lookup until a reader comes. Saves run in a child with a deadline.
    struct Case {
        std::string_view name;
        bool dangling;  // a link to a file that does not exist yet, else to an existing victim
        std::string reason;
    };
    // ELOOP is what open reports under O_NOFOLLOW when the last part of the path is a link. The
    // text comes from the error category, so the test does not depend on the wording of the C
    // library.
    const std::vector<Case> cases = {
        {"link to a file", false, std::error_code(ELOOP, std::generic_category()).message()},
        {"link to nothing yet", true, std::error_code(ELOOP, std::generic_category()).message()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::filesystem::create_directories(cache_file(dir).parent_path());
        const auto victim = dir.path() / "victim";
        if (!c.dangling) {
            dir.write("victim", "precious");
        }
        // A link may be created before its target exists, which is how the dangling case leaves
        // `victim` absent.
        std::filesystem::create_symlink(victim, cache_file(dir));
        cfg::MasterCache cache;
        cache.hosts = {{"web01", "a"}};
        EXPECT_EQ(ostrel::test::in_child([&] {
                      auto saved = cache.save(cache_home(dir));
                      return saved ? std::string("saved") : saved.error().message();
                  }),
                  "I/O error: failed to create file `" + cache_file(dir).string() + "`: " + c.reason);
        // An ordinary open with O_CREAT would follow the dangling link and create its target.
        // symlink_status does not follow links, so anything that appeared at that path would be
        // seen.
        if (c.dangling) {
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(victim)));
        } else {
            EXPECT_EQ(read(victim), "precious");
        }
        // The save must also leave the link itself in place: it does not remove it or rename a new
        // file over it.
        EXPECT_TRUE(std::filesystem::is_symlink(cache_file(dir)));
    }

    // The FIFO has no target to check, so it is tested apart from the links, in a fresh directory.
    TempDir dir;
    std::filesystem::create_directories(cache_file(dir).parent_path());
    ASSERT_EQ(::mkfifo(cache_file(dir).c_str(), 0600), 0);
    // Opening a FIFO for writing with O_NONBLOCK fails with ENXIO while nobody reads it. A
    // blocking open would wait for a reader and run into the child's deadline.
    EXPECT_EQ(ostrel::test::in_child([&] {
                  auto saved = cfg::MasterCache{}.save(cache_home(dir));
                  return saved ? std::string("saved") : saved.error().message();
              }),
              "I/O error: failed to create file `" + cache_file(dir).string() +
                  "`: " + std::error_code(ENXIO, std::generic_category()).message());
}

TEST(MasterOf, ALinkAtTheCachePathIsAWarningAndLeftAlone) {
    TempDir dir;
    std::filesystem::create_directories(cache_file(dir).parent_path());
    const auto victim = dir.write("victim", "precious");
    std::filesystem::create_symlink(victim, cache_file(dir));
    FakeIcinga icinga;
    // b answers with an empty list instead of failing, so the warning about the save is the only
    // one expected in the log.
    icinga.hosts = {{"a", {"web01"}}, {"b", {}}};
    LogCapture log;
    auto found = run(cfg::master_of({instance("a"), instance("b")}, "web01", timeouts, false, cache_home(dir),
                                    icinga.lister()));
    ASSERT_TRUE(found) << found.error().message();
    EXPECT_EQ(found->name, "a");
    // The whole list is compared, so an extra warning would fail the test too. The lookup has
    // already succeeded: a cache that cannot be saved does not cost the user the answer.
    EXPECT_EQ(log.warnings(cfg::log_target),
              std::vector<std::string>{"could not save the host cache: I/O error: failed to create file `" +
                                       cache_file(dir).string() + "`: " +
                                       std::error_code(ELOOP, std::generic_category()).message()});
    EXPECT_EQ(read(victim), "precious");
}

TEST(MasterOf, OneInstanceIsTheAnswer) {
    FakeIcinga icinga;
    // Nothing here could support a real lookup: there is no cache directory, the table is empty
    // and refresh is true. The single instance is returned anyway, without checking that it knows
    // the host.
    auto found = run(cfg::master_of({instance("only")}, "anything", timeouts, true, cfg::fixed_environment({}),
                                    icinga.lister()));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "only");
    EXPECT_TRUE(icinga.asked.empty());
}

TEST(MasterOf, CacheHitMissAndRebuild) {
    TempDir dir;
    cfg::MasterCache seeded;
    seeded.hosts = {{"web01", "a"}};
    ASSERT_TRUE(seeded.save(cache_home(dir)));
    FakeIcinga icinga;
    icinga.hosts = {{"a", {"web01", "shared"}}, {"b", {"web02", "shared"}}};
    const std::vector<cfg::Instance> instances = {instance("a"), instance("b")};

    // web01 is in the seeded file and its instance "a" is in the list, and both are needed for a
    // hit.
    auto hit = run(cfg::master_of(instances, "web01", timeouts, false, cache_home(dir), icinga.lister()));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->name, "a");
    // The cache stores just the name; the settings that come back are those of the instance in the
    // list, as its URL shows.
    EXPECT_EQ(hit->file.url, "https://a.example:5665/");
    EXPECT_TRUE(icinga.asked.empty()) << "a hit asks no instance";

    // web02 is not in the file, so the cache is rebuilt from both instances, in list order.
    auto miss = run(cfg::master_of(instances, "web02", timeouts, false, cache_home(dir), icinga.lister()));
    ASSERT_TRUE(miss);
    EXPECT_EQ(miss->name, "b");
    EXPECT_EQ(icinga.asked, (std::vector<std::string>{"a", "b"}));
    // a is read first and sets shared to "a", then b sets it to "b". The saved file therefore
    // depends on the order of the instances.
    EXPECT_EQ(read(cache_file(dir)),
              "{\n  \"hosts\": {\n    \"shared\": \"b\",\n    \"web01\": \"a\",\n    \"web02\": \"b\"\n  }\n}")
        << "a host of several instances maps to the later one";

    // Host names are compared exactly. WEB01 misses although web01 is cached, and the rebuild does
    // not find it either, so the lookup ends in an error.
    auto exact = run(cfg::master_of(instances, "WEB01", timeouts, false, cache_home(dir), icinga.lister()));
    ASSERT_FALSE(exact);
    EXPECT_EQ(exact.error().message(), "host WEB01 is not monitored by any reachable Icinga instance");
}

TEST(MasterOf, StaleInstanceNameTriggersARebuild) {
    TempDir dir;
    cfg::MasterCache seeded;
    // No instance in the list below is called "retired", as after one was removed from the
    // configuration. Such an entry has to count as a miss, not as an error or an answer.
    seeded.hosts = {{"web01", "retired"}};
    ASSERT_TRUE(seeded.save(cache_home(dir)));
    FakeIcinga icinga;
    icinga.hosts = {{"a", {}}, {"b", {"web01"}}};
    auto found = run(cfg::master_of({instance("a"), instance("b")}, "web01", timeouts, false, cache_home(dir),
                                    icinga.lister()));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "b");
    EXPECT_EQ(icinga.asked.size(), 2U);
}

TEST(MasterOf, RefreshIgnoresAndRewritesTheCache) {
    TempDir dir;
    cfg::MasterCache seeded;
    // Without refresh, web01 would be a hit and give the outdated "a". The entry for "gone" is
    // there to show whether old entries survive.
    seeded.hosts = {{"web01", "a"}, {"gone", "a"}};
    ASSERT_TRUE(seeded.save(cache_home(dir)));
    FakeIcinga icinga;
    icinga.hosts = {{"a", {}}, {"b", {"web01"}}};
    auto found = run(cfg::master_of({instance("a"), instance("b")}, "web01", timeouts, true, cache_home(dir),
                                    icinga.lister()));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "b");
    // The rebuilt cache replaces the file and is not merged into it: web01 has moved to b, and
    // "gone" has disappeared because no instance lists it.
    EXPECT_EQ(read(cache_file(dir)), "{\n  \"hosts\": {\n    \"web01\": \"b\"\n  }\n}");
}

TEST(MasterOf, AnInstanceThatCannotBeAskedIsLeftOut) {
    TempDir dir;
    cfg::MasterCache seeded;
    // Seeds a host of b, the instance whose query will fail, to see what becomes of its entry.
    seeded.hosts = {{"db01", "b"}};
    ASSERT_TRUE(seeded.save(cache_home(dir)));
    FakeIcinga icinga;
    icinga.hosts = {{"a", {"web01"}}, {"c", {"app01"}}};  // b's query fails
    LogCapture log;
    const std::vector<cfg::Instance> instances{instance("a"), instance("b"), instance("c")};
    auto found = run(cfg::master_of(instances, "app01", timeouts, false, cache_home(dir), icinga.lister()));
    ASSERT_TRUE(found) << found.error().message();
    EXPECT_EQ(found->name, "c");
    // The failure of b does not end the round; c is still asked, and it is c that has the host.
    EXPECT_EQ(icinga.asked, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(log.warnings(cfg::log_target),
              std::vector<std::string>{"Icinga instance b: Icinga API error: HTTP client error: connection refused"});
    // The cache holds what the instances that answered know; b's hosts are looked for again next time.
    EXPECT_EQ(read(cache_file(dir)), "{\n  \"hosts\": {\n    \"app01\": \"c\",\n    \"web01\": \"a\"\n  }\n}");
    // db01 was in the seeded file, but the rebuild above dropped it along with b. This lookup
    // rebuilds again, b fails again, and the error says "reachable" because b may still have the
    // host.
    auto unknown = run(cfg::master_of(instances, "db01", timeouts, false, cache_home(dir), icinga.lister()));
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().message(), "host db01 is not monitored by any reachable Icinga instance");
}

TEST(MasterOf, NoInstanceAnsweringFailsAndKeepsTheOldCache) {
    // This is valid TOML and the instance file loads, but the empty command fails when the
    // connection is prepared. The instance is skipped before any query, hence the different
    // warning.
    const std::string_view broken = "username = 'u'\npassword_command = []\n";
    struct Case {
        std::string_view name;
        std::vector<cfg::Instance> instances;
        std::vector<std::string> warnings;
    };
    const std::vector<Case> cases{
        {"every query fails", {instance("a"), instance("b")},
         {"Icinga instance a: Icinga API error: HTTP client error: connection refused",
          "Icinga instance b: Icinga API error: HTTP client error: connection refused"}},
        {"none can be prepared", {instance("a", broken), instance("b", broken)},
         {"skipping Icinga instance a: instance config error: password_command is empty",
          "skipping Icinga instance b: instance config error: password_command is empty"}},
        {"one of each", {instance("a", broken), instance("b")},
         {"skipping Icinga instance a: instance config error: password_command is empty",
          "Icinga instance b: Icinga API error: HTTP client error: connection refused"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        cfg::MasterCache seeded;
        // "x" is the name of none of the instances, so the lookup without refresh cannot be a hit
        // and has to attempt a rebuild as well.
        seeded.hosts = {{"web01", "x"}};
        ASSERT_TRUE(seeded.save(cache_home(dir)));
        const std::string before = read(cache_file(dir));
        FakeIcinga icinga;  // knows no instance: every query fails
        LogCapture log;
        // Covers both ways into a rebuild: a stale entry and an explicit refresh. Neither may
        // touch the saved file.
        for (const bool refresh : {false, true}) {
            auto found = run(cfg::master_of(c.instances, "web01", timeouts, refresh, cache_home(dir), icinga.lister()));
            ASSERT_FALSE(found);
            // NotFound rather than UnknownHost: with no answer from any instance, nothing can be
            // said about the host.
            EXPECT_TRUE(found.error().is<Error::NotFound>());
            EXPECT_EQ(found.error().message(), "no Icinga instance could be queried");
            EXPECT_EQ(read(cache_file(dir)), before);
        }
        std::vector<std::string> twice = c.warnings;
        // One capture spans both passes, and each pass logs the same warnings in the same order,
        // so two expected warnings become four.
        twice.insert(twice.end(), c.warnings.begin(), c.warnings.end());
        EXPECT_EQ(log.warnings(cfg::log_target), twice);
    }
}

TEST(MasterOf, UnsavedCacheIsAWarningOnly) {
    FakeIcinga icinga;
    icinga.hosts = {{"a", {"web01"}}, {"b", {}}};
    LogCapture log;
    // With neither variable set, the load gives an empty cache and the lookup goes to the
    // instances; the save then fails for the same reason, which is merely logged.
    auto found = run(cfg::master_of({instance("a"), instance("b")}, "web01", timeouts, false,
                                    cfg::fixed_environment({}), icinga.lister()));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "a");
    EXPECT_EQ(log.warnings(cfg::log_target),
              std::vector<std::string>{"could not save the host cache: cannot determine the cache directory: neither "
                                       "$XDG_CACHE_HOME nor $HOME is set"});
}

}  // namespace
