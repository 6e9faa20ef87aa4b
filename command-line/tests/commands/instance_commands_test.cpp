// The `instance` commands through the built program: listing without contact, the host lookup and the cache
// rebuild, with instances that cannot be prepared or reached.
#include "trelm_quorvix/commands/instance.hpp"

#include <gtest/gtest.h>

#include "ostrel/json/json.hpp"
#include "program/process_support.hpp"
#include "support/test_server.hpp"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace commands = trelm_quorvix::commands;
namespace fs = std::filesystem;
using trelm_quorvix::program_test::read_file;
using trelm_quorvix::program_test::run_process;
using trelm_quorvix::program_test::TempDir;

std::string data(std::string_view name) { return std::string(QUORVIX_TEST_DATA_DIR) + "/" + std::string(name); }

// Missing parent directories are created first, because opening a file for writing does not create
// them. Binary mode keeps the bytes as given, which matters where a test later compares the whole
// file. An existing file is replaced.
void write(const fs::path& path, std::string_view content) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
}

trelm_quorvix::config::Instance instance(std::string name, const std::string& toml) {
    // A mistake in the TOML text is reported together with that text. The fallback below then
    // supplies an empty configuration, so the result is not dereferenced without a value.
    auto file = ostrel::config::instance_file::Icinga2InstanceFile::from_toml(toml);
    EXPECT_TRUE(file) << toml;
    return trelm_quorvix::config::Instance{std::move(name), file ? std::move(*file) : decltype(file)::value_type{}};
}

/// A loopback port nobody listens on: bound, then closed again.
int closed_port() {
    // The address is zeroed, so its port is 0 and the system picks a free one on binding. The
    // socket is never set to listen.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), len), 0);
    // Asks which port was chosen. It comes back in network byte order and is converted before it
    // is returned.
    EXPECT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    ::close(fd);
    return ntohs(addr.sin_port);
}

/// A home with an instance directory and a cache directory, and the program run against them.
struct Sandbox {
    // Must stay the first member: members are initialised in the order of their declaration, and
    // both paths below are built from it.
    TempDir home;
    fs::path config = home.path() / "instances";
    // The place the program uses when XDG_CACHE_HOME is set as in run(). The constructor does not
    // create it, so a test can check whether the program wrote the file.
    fs::path cache_file = home.path() / "cache" / "trelm-quorvix" / "masters.json";

    Sandbox() { fs::create_directories(config); }

    // One file per instance; the file name without .toml is the name the program knows the
    // instance by.
    void add(std::string_view name, std::string_view toml) const {
        write(config / (std::string(name) + ".toml"), toml);
    }

    /// An instance whose password command fails, so it can never be prepared.
    void add_unpreparable(std::string_view name) const {
        // Names under .invalid are reserved and do not resolve, so no real server can answer for
        // this instance.
        add(name, "url = 'https://" + std::string(name) + ".invalid:5665/'\nusername = 'u'\npassword_command = ['" +
                      data("password/exit.sh") + "', '3']\n");
    }

    /// An instance that can be prepared but whose server does not answer.
    void add_unreachable(std::string_view name) const {
        // The password is given directly, so preparing succeeds and the failure comes later, with
        // the first query. That difference decides between skipping an instance and aborting in
        // the tests below.
        add(name, "url = 'https://localhost:" + std::to_string(closed_port()) + "/'\nusername = 'u'\npassword = 'p'\n");
    }

    [[nodiscard]] trelm_quorvix::program_test::ProcessResult run(std::vector<std::string> args) const {
        // Put in front of the test's own arguments, because these options belong to the program
        // and not to a subcommand. The timeout limits the wait for a server that does not answer.
        args.insert(args.begin(), {"--config-dir", config.string(), "--connect-timeout", "5s"});
        // Home and cache both point into the temporary directory, so the user's own cache is
        // neither read nor changed. NO_COLOR keeps colour codes out of the compared output.
        return run_process(QUORVIX_BINARY, args,
                           {{"HOME", home.path().string()},
                            {"XDG_CACHE_HOME", (home.path() / "cache").string()},
                            {"NO_COLOR", "1"}});
    }
};

TEST(InstanceRow, AuthShowsWhoButNeverASecret) {
    struct Case {
        std::string toml;
        std::string json;
    };
    const std::vector<Case> cases = {
        {"url = 'https://a:5665/'\nusername = 'icinga'\npassword = 's3cret'\nweb_base_url = 'https://web/'\n",
         R"j({"auth":"icinga (password)","name":"n","url":"https://a:5665/","web_base_url":"https://web/"})j"},
        {"url = 'https://a:5665/'\nusername = 'ops'\npassword_command = ['pass', 'show', 'icinga']\n",
         R"j({"auth":"ops (password command)","name":"n","url":"https://a:5665/","web_base_url":null})j"},
        {"url = 'https://a:5665/'\nclient_certificate = 'certs/me.crt'\nclient_key = 'certs/me.key'\n",
         R"j({"auth":"client certificate certs/me.crt","name":"n","url":"https://a:5665/","web_base_url":null})j"},
        // Credentials written into the URLs, also into one that does not parse, are left out.
        {"url = 'https://api:s3cret@a:5665/'\nusername = 'icinga'\npassword = 'p'\n"
         "web_base_url = 'https://web:s3cret@web/icingaweb2'\n",
         R"j({"auth":"icinga (password)","name":"n","url":"https://a:5665/","web_base_url":"https://web/icingaweb2"})j"},
        {"url = 'https://api:s3cret@bad host/'\nusername = 'icinga'\npassword = 'p'\n",
         R"j({"auth":"icinga (password)","name":"n","url":"https://bad host/","web_base_url":null})j"},
    };
    for (const Case& c : cases) {
        const auto row = commands::instance_row(instance("n", c.toml));
        EXPECT_EQ(ostrel::json::to_text(ostrel::json::Value(row)), c.json);
    }
}

TEST(InstanceCommands, ListContactsNothingAndIgnoresTheSelection) {
    const Sandbox s;
    const fs::path marker = s.home.path() / "ran";
    // The password command leaves a file behind when it runs, so the absence of that file at the
    // end proves that listing did not fetch the password.
    s.add("beta", "url = 'https://beta.invalid:5665/'\nusername = 'ops'\npassword_command = ['/bin/sh', '-c', "
                  "'touch " + marker.string() + "; echo pw']\n");
    s.add("alpha", "url = 'https://alpha.invalid:5665/'\nusername = 'icinga'\npassword = 'topsecret'\n"
                   "web_base_url = 'https://alpha.invalid/icingaweb2/'\n");
    s.add_unreachable("gamma");

    // The selection names beta, yet all three instances are expected. They come sorted by name,
    // although beta was added first.
    const auto json = s.run({"-i", "beta", "--output", "json", "instance", "list"});
    ASSERT_EQ(json.status, 0) << json.err;
    const auto parsed = ostrel::json::parse_value(json.out);
    ASSERT_TRUE(parsed) << json.out;
    const auto& rows = parsed->as_array();
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[0].find("name")->as_string(), "alpha");
    EXPECT_EQ(rows[1].find("name")->as_string(), "beta");
    EXPECT_EQ(rows[2].find("name")->as_string(), "gamma");
    EXPECT_EQ(rows[0].find("web_base_url")->as_string(), "https://alpha.invalid/icingaweb2/");
    EXPECT_TRUE(rows[1].find("web_base_url")->is_null());
    EXPECT_EQ(rows[1].find("auth")->as_string(), "ops (password command)");
    // In the indented output a line break and four spaces follow the opening brace, so the first
    // key starts six characters after it. That makes auth the first key of the first row.
    EXPECT_EQ(json.out.find("\"auth\""), json.out.find('{') + 6) << "keys in alphabetical order:\n" << json.out;

    const auto human = s.run({"instance", "list"});
    ASSERT_EQ(human.status, 0) << human.err;
    for (const std::string_view text : {"alpha", "beta", "gamma", "icinga (password)", "https://alpha.invalid:5665/"}) {
        EXPECT_NE(human.out.find(text), std::string::npos) << text << "\n" << human.out;
    }
    // Covers the stored password as well as parts of the password command, since a command line
    // can hold secrets too. Both output forms are checked.
    for (const std::string_view secret : {"topsecret", "touch", "/bin/sh"}) {
        EXPECT_EQ(human.out.find(secret), std::string::npos) << secret;
        EXPECT_EQ(json.out.find(secret), std::string::npos) << secret;
    }
    EXPECT_FALSE(fs::exists(marker)) << "the password command ran";
}

TEST(InstanceCommands, MasterOfAnswersFromTheOnlyInstanceOrTheCache) {
    const Sandbox one;
    one.add_unreachable("solo");
    const auto solo = one.run({"instance", "master-of", "--host", "anything"});
    EXPECT_EQ(solo.status, 0) << solo.err;
    EXPECT_EQ(solo.out, "solo\n");
    EXPECT_FALSE(fs::exists(one.cache_file));
    const auto solo_json = one.run({"--output", "json", "instance", "master-of", "--host", "web01"});
    EXPECT_EQ(solo_json.status, 0) << solo_json.err;
    EXPECT_EQ(solo_json.out, "{\n  \"host\": \"web01\",\n  \"instance\": \"solo\"\n}\n");

    // Both servers are down: an answer proves that the cache alone gave it.
    const Sandbox two;
    two.add_unreachable("a");
    two.add_unreachable("b");
    write(two.cache_file, R"({"hosts": {"web01": "b"}})");
    const auto cached = two.run({"instance", "master-of", "--host", "web01"});
    EXPECT_EQ(cached.status, 0) << cached.err;
    EXPECT_EQ(cached.out, "b\n");

    // --refresh never reads the cache: the rebuild finds no server answering, the file stays.
    const auto refreshed = two.run({"instance", "master-of", "--host", "web01", "--refresh"});
    EXPECT_EQ(refreshed.status, 1);
    EXPECT_EQ(refreshed.out, "");
    EXPECT_TRUE(refreshed.err.ends_with("\nno Icinga instance could be queried\n")) << refreshed.err;
    EXPECT_EQ(read_file(two.cache_file), R"({"hosts": {"web01": "b"}})");
}

/// The failure of a lookup or rebuild with no instance answering.
constexpr std::string_view none_answered = "\nno Icinga instance could be queried\n";

TEST(InstanceCommands, NoInstanceAnsweringFailsAndKeepsTheCacheFile) {
    struct Case {
        std::string_view name;
        std::vector<std::string_view> unpreparable;
        std::vector<std::string_view> unreachable;
    };
    const std::vector<Case> cases{
        {"failing password commands", {"a", "b"}, {}},
        {"dead ports", {}, {"a", "b"}},
        {"a mix", {"a"}, {"b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Sandbox s;
        for (const std::string_view name : c.unpreparable) {
            s.add_unpreparable(name);
        }
        for (const std::string_view name : c.unreachable) {
            s.add_unreachable(name);
        }
        const std::string seeded = R"({"hosts": {"old": "a"}})";
        write(s.cache_file, seeded);
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"instance", "refresh-cache"},
                 {"--output", "json", "instance", "refresh-cache"},
                 {"instance", "master-of", "--host", "web01"},
                 {"service", "show", "--host", "web01", "--service", "http"}}) {
            SCOPED_TRACE(args.back());
            const auto r = s.run(args);
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_TRUE(r.err.ends_with(none_answered)) << r.err;
            // Each instance is named in its warning.
            EXPECT_NE(r.err.find("Icinga instance a: "), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("Icinga instance b: "), std::string::npos) << r.err;
            EXPECT_EQ(read_file(s.cache_file), seeded);
        }
    }
}

/// A plain HTTP server that answers every host query with web01 and db01.
struct AnsweringServer {
    ostrel::test::TestServer server{[] {
        ostrel::test::TestServer::Options options;
        options.tls = false;
        return options;
    }()};

    AnsweringServer() {
        server.handle([](const ostrel::test::ReceivedRequest&) {
            ostrel::test::Response response;
            response.body = R"({"results":[{"name":"web01","type":"Host","attrs":{},"meta":{},"joins":{}},)"
                            R"({"name":"db01","type":"Host","attrs":{},"meta":{},"joins":{}}]})";
            return response;
        });
    }

    [[nodiscard]] std::string toml() const {
        return "url = '" + server.url("127.0.0.1") + "'\nusername = 'u'\npassword = 'p'\n";
    }
};

TEST(InstanceCommands, InstancesThatCannotBeAskedAreLeftOutOfTheCache) {
    const AnsweringServer answering;
    const Sandbox s;
    s.add_unpreparable("a");
    s.add("b", answering.toml());
    s.add_unreachable("c");
    const auto human = s.run({"instance", "refresh-cache"});
    EXPECT_EQ(human.status, 0) << human.err;
    EXPECT_EQ(human.out, "2 hosts on 1 instances\n");
    EXPECT_NE(human.err.find("WARN trelm_quorvix::config: skipping Icinga instance a: "), std::string::npos)
        << human.err;
    EXPECT_NE(human.err.find("WARN trelm_quorvix::config: Icinga instance c: Icinga API error: "), std::string::npos)
        << human.err;
    EXPECT_EQ(read_file(s.cache_file), "{\n  \"hosts\": {\n    \"db01\": \"b\",\n    \"web01\": \"b\"\n  }\n}");

    // A lookup rebuilds the same way: the host is found on the instance that answered, an unknown one is unknown.
    const auto found = s.run({"instance", "master-of", "--host", "db01", "--refresh"});
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(found.out, "b\n");
    const auto unknown = s.run({"instance", "master-of", "--host", "app01"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_TRUE(unknown.err.ends_with("\nhost app01 is not monitored by any reachable Icinga instance\n")) << unknown.err;
}

TEST(InstanceCommands, RefreshCacheWithoutACacheDirectoryFails) {
    const AnsweringServer answering;
    const Sandbox s;
    s.add("a", answering.toml());
    const auto r = run_process(QUORVIX_BINARY, {"--config-dir", s.config.string(), "instance", "refresh-cache"},
                               {{"NO_COLOR", "1"}});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.ends_with("\ncannot determine the cache directory: neither $XDG_CACHE_HOME nor $HOME is set\n"))
        << r.err;
}

}  // namespace
