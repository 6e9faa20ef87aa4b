// Preparing connections for real (password commands, certificate files, client building) and their derived values.

#include "trelm_quorvix/config/connection.hpp"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include <fstream>

#include "support/log_capture.hpp"
#include "support/run.hpp"
#include "temp_dir.hpp"

namespace {

namespace asio = boost::asio;
namespace cfg = trelm_quorvix::config;
using namespace std::chrono_literals;
using trelm_quorvix::error::Error;
using ostrel::test::LogCapture;
using ostrel::testing::TempDir;

using ostrel::test::run;

// Gives a string, not a path, because the results are pasted into TOML text and expected messages.
std::string data(std::string_view name) { return std::string(QUORVIX_TEST_DATA_DIR) + "/" + std::string(name); }

// Builds an instance from TOML text without a config directory. The check is an EXPECT because
// ASSERT macros return without a value and so cannot be used in a function that returns one.
// Callers must pass text that parses.
cfg::Instance instance(std::string name, std::string_view toml) {
    auto file = ostrel::config::instance_file::Icinga2InstanceFile::from_toml(toml);
    EXPECT_TRUE(file) << file.error().text();
    return cfg::Instance{std::move(name), std::move(*file)};
}

// The command goes in unquoted, so callers write the whole TOML array themselves, with "[]" for an
// empty command. The URL sits in a single-quoted TOML string, where backslashes are kept as they
// are and a single quote would end the value.
std::string command_toml(std::string_view url, std::string_view command) {
    return fmt::format("url = '{}'\nusername = 'api'\npassword_command = {}\n", url, command);
}

// The first field limits how long a password command may run, as the 200ms test below shows. The
// pair after it stays the same in that test.
const cfg::Timeouts timeouts{10s, {5s, 30s}};

// C++ turns \\n into a backslash and an n, and the single-quoted TOML string keeps both, so the
// script's argument is four characters long. The password is expected to be the bare pw, with no
// line end.
TEST(Connect, PasswordCommandRunsAndTheClientIsBuilt) {
    auto connection = run(cfg::connect(
        instance("prod", command_toml("https://localhost:5665/", "['" + data("password/print.sh") + "', 'pw\\n']")),
        timeouts));
    ASSERT_TRUE(connection) << connection.error().message();
    EXPECT_EQ(connection->name(), "prod");
    EXPECT_EQ(connection->author(), "api");
    EXPECT_EQ(connection->client.username(), "api");
    // The pointer is null when the client does not use basic authentication, so the test has to
    // stop here before reading the password through it.
    ASSERT_NE(connection->client.auth().basic(), nullptr);
    EXPECT_EQ(connection->client.auth().basic()->password, "pw");
}

TEST(Connect, FailuresAreInstanceConfigErrors) {
    TempDir tmp;
    // The third case's command creates this file, which makes it visible after the loop that the
    // command ran.
    const auto marker = tmp.path() / "ran";
    struct Case {
        std::string name;
        std::string toml;
        std::string message;
    };
    // The last two rows each hold two mistakes, and the message shows which step comes first. An
    // empty URL is reported after the password command has run, but a missing certificate file is
    // reported before the URL. Changing the order of steps in connect would change these messages.
    const std::vector<Case> cases = {
        {"empty command", command_toml("https://localhost:5665/", "[]"),
         "instance config error: password_command is empty"},
        {"failing command", command_toml("https://localhost:5665/", "['" + data("password/exit.sh") + "', '3']"),
         "instance config error: password command `" + data("password/exit.sh") +
             " 3` failed with exit code Some(3)"},
        {"command runs before the URL is parsed",
         command_toml("", "['sh', '-c', 'echo pw; touch " + marker.string() + "']"),
         "instance config error: could not parse URL in config: "},
        {"missing certificate before the URL is looked at",
         "url = ''\nclient_certificate = '" + (tmp.path() / "missing.crt").string() + "'\nclient_key = 'k.pem'\n",
         "instance config error: could not read client certificate or key: failed to open file `" +
             (tmp.path() / "missing.crt").string() + "`: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto connection = run(cfg::connect(instance("x", c.toml), timeouts));
        ASSERT_FALSE(connection);
        EXPECT_TRUE(connection.error().is<Error::InstanceConfig>());
        // Compared as a prefix because the URL case ends in the parser's own reason, which is not
        // fixed here. The other rows give their full message.
        EXPECT_TRUE(connection.error().message().starts_with(c.message)) << connection.error().message();
    }
    // The URL error alone would not prove the order: the command could have been skipped. The
    // marker shows that it ran.
    EXPECT_TRUE(std::filesystem::exists(marker));
}

// The other timeouts are far longer than 200ms, so the message can come from the first field
// alone. It also shows how the command is printed: program and arguments joined by spaces, without
// quotes.
TEST(Connect, TimeOutComesFromThePasswordField) {
    TempDir tmp;
    const auto pid_file = tmp.path() / "pid";
    auto connection = run(cfg::connect(
        instance("slow", command_toml("https://localhost:5665/",
                                      "['" + data("password/sleep.sh") + "', '" + pid_file.string() + "']")),
        cfg::Timeouts{200ms, {5s, 30s}}));
    ASSERT_FALSE(connection);
    EXPECT_EQ(connection.error().message(), "instance config error: password command `" + data("password/sleep.sh") +
                                                " " + pid_file.string() + "` timed out after 200ms");
}

TEST(Connect, ClientCertificateAuthorIsTheCommonName) {
    TempDir tmp;
    const auto cert = tmp.path() / "client.crt";
    std::filesystem::copy_file(data("certs/with-cn.crt"), cert);
    auto connection = run(cfg::connect(
        instance("c", fmt::format("url = 'https://localhost:5665/'\nclient_certificate = '{}'\nclient_key = '{}'\n",
                                  cert.string(), data("certs/with-cn.key"))),
        timeouts));
    ASSERT_TRUE(connection) << connection.error().message();
    LogCapture log;
    EXPECT_EQ(connection->author(), "icinga-api-user");
    EXPECT_TRUE(log.records.empty());

    // The file is read again for every action: gone by then, the author falls back with a warning.
    std::filesystem::remove(cert);
    EXPECT_EQ(connection->author(), "quorvix");
    EXPECT_EQ(log.warnings(cfg::log_target),
              std::vector<std::string>{"using quorvix as the author: I/O error: failed to open file `" + cert.string() +
                                       "`: No such file or directory"});
}

// A certificate without a common name is good enough to connect with. The lack shows up when
// author() is asked, which answers with the fallback name and logs why.
TEST(Connect, CertificateWithoutCommonNameGivesTheFallbackAuthor) {
    auto connection = run(cfg::connect(
        instance("c", fmt::format("url = 'https://localhost:5665/'\nclient_certificate = '{}'\nclient_key = '{}'\n",
                                  data("certs/no-cn.crt"), data("certs/no-cn.key"))),
        timeouts));
    ASSERT_TRUE(connection) << connection.error().message();
    LogCapture log;
    EXPECT_EQ(connection->author(), "quorvix");
    EXPECT_EQ(log.warnings(cfg::log_target),
              std::vector<std::string>{"using quorvix as the author: could not read the common name of the client "
                                       "certificate " +
                                       data("certs/no-cn.crt") + ": the subject has no common name"});
}

TEST(ConnectAll, OrderSkippingAndFirstError) {
    const std::string ok = "['" + data("password/print.sh") + "', 'pw']";
    // The second fails late, the third at once: without skipping the second's error still wins.
    const std::string late_failure = "['sh', '-c', 'sleep 0.2; exit 1']";
    // Instances a and c succeed, b fails after 0.2 seconds and d fails at once because its command
    // is empty. By time d is the first error, by position it is b, so the two orders can be told
    // apart.
    const std::vector<cfg::Instance> instances = {
        instance("a", command_toml("https://a:5665/", ok)),
        instance("b", command_toml("https://b:5665/", late_failure)),
        instance("c", command_toml("https://c:5665/", ok)),
        instance("d", command_toml("https://d:5665/", "[]")),
    };
    {
        // Each run has its own block and its own capture, so warnings from the skipping run cannot
        // be counted in the second one.
        LogCapture log;
        auto connections = run(cfg::connect_all(instances, timeouts, true));
        ASSERT_TRUE(connections);
        std::vector<std::string> names;
        for (const auto& c : *connections) {
            names.push_back(c.name());
        }
        // The remaining connections keep the order of the input, with the failed ones left out.
        EXPECT_EQ(names, (std::vector<std::string>{"a", "c"}));
        // Warnings also follow the input order: b is reported before d, although d failed about
        // 0.2 seconds earlier.
        EXPECT_EQ(log.warnings(cfg::log_target),
                  (std::vector<std::string>{
                      "skipping Icinga instance b: instance config error: password command `sh -c sleep 0.2; exit 1` "
                      "failed with exit code Some(1)",
                      "skipping Icinga instance d: instance config error: password_command is empty"}));
    }
    {
        LogCapture log;
        auto connections = run(cfg::connect_all(instances, timeouts, false));
        ASSERT_FALSE(connections);
        // Without skipping, the error returned is that of the earliest instance in the list, so
        // the result does not depend on which command ends first.
        EXPECT_EQ(connections.error().message(), "instance config error: password command `sh -c sleep 0.2; exit 1` "
                                                 "failed with exit code Some(1)");
        // The error is handed to the caller and is not logged as well.
        EXPECT_TRUE(log.warnings(cfg::log_target).empty());
    }
}

// With skipping on, a list where nothing connects is still a success with no connections, so
// callers have to handle an empty result themselves. One warning per failed instance is the sole
// trace.
TEST(ConnectAll, AllFailingWithSkippingGivesNothing) {
    LogCapture log;
    auto connections = run(cfg::connect_all(
        {instance("a", command_toml("u", "[]")), instance("b", command_toml("u", "[]"))}, timeouts, true));
    ASSERT_TRUE(connections);
    EXPECT_TRUE(connections->empty());
    EXPECT_EQ(log.warnings(cfg::log_target).size(), 2U);
    // No instances is no error either, even with skipping off.
    auto none = run(cfg::connect_all({}, timeouts, false));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

TEST(ConnectAll, PasswordCommandsRunConcurrently) {
    // Each command waits until all four have started: run one after another, the first would fail.
    TempDir meeting;
    std::vector<cfg::Instance> instances;
    // The number of names must equal the '4' passed to the script, which is the count it waits
    // for. Add a name here and that argument has to change too.
    for (const auto* name : {"a", "b", "c", "d"}) {
        instances.push_back(instance(name, command_toml("https://x:5665/",
                                                        fmt::format("['{}', '{}', '{}', '4']", data("barrier.sh"),
                                                                    meeting.path().string(), name))));
    }
    // Skipping is off, so a single command that gives up waiting turns the whole result into an
    // error.
    auto connections = run(cfg::connect_all(instances, timeouts, false));
    ASSERT_TRUE(connections) << connections.error().message();
    EXPECT_EQ(connections->size(), 4U);
}

TEST(WebLinks, BaseUrlAndObjectLinks) {
    const auto with_web = [](std::string_view web) {
        auto connection = run(cfg::connect(
            instance("w", fmt::format("url = 'https://localhost:5665/'\nweb_base_url = '{}'\nusername = 'u'\n"
                                      "password = 'p'\n",
                                      web)),
            timeouts));
        EXPECT_TRUE(connection);
        return std::move(*connection);
    };
    struct Case {
        std::string_view web;
        std::optional<std::string> base;
        std::optional<std::string> host_link;
        std::optional<std::string> service_link;
    };
    const std::vector<Case> cases = {
        {"https://web.example/icingaweb2", "https://web.example/icingaweb2/",
         "https://web.example/icingaweb2/host/show?host=web01+a",
         "https://web.example/icingaweb2/service/show?host=web01+a&service=disk+%2F"},
        {"https://web.example/icingaweb2/", "https://web.example/icingaweb2/",
         "https://web.example/icingaweb2/host/show?host=web01+a",
         "https://web.example/icingaweb2/service/show?host=web01+a&service=disk+%2F"},
        {"https://web.example", "https://web.example/", "https://web.example/host/show?host=web01+a",
         "https://web.example/service/show?host=web01+a&service=disk+%2F"},
        {"https://web.example/web?x=1#top", "https://web.example/web/?x=1#top",
         "https://web.example/web/host/show?host=web01+a",
         "https://web.example/web/service/show?host=web01+a&service=disk+%2F"},
        // Links are printed: credentials in the web interface's URL stay out of them.
        {"https://user:s3cret@web.example/icingaweb2", "https://user:s3cret@web.example/icingaweb2/",
         "https://web.example/icingaweb2/host/show?host=web01+a",
         "https://web.example/icingaweb2/service/show?host=web01+a&service=disk+%2F"},
        {"not a url", std::nullopt, std::nullopt, std::nullopt},
        {"/relative/path", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.web);
        const auto connection = with_web(c.web);
        const auto base = connection.web_base_url();
        EXPECT_EQ(base ? std::optional<std::string>(std::string(base->buffer())) : std::nullopt, c.base);
        EXPECT_EQ(connection.web_url("web01 a", std::nullopt), c.host_link);
        EXPECT_EQ(connection.web_url("web01 a", "disk /"), c.service_link);
    }
    auto plain = run(cfg::connect(instance("p", "url='https://x/'\nusername='u'\npassword='p'\n"), timeouts));
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->web_base_url());
    EXPECT_FALSE(plain->web_url("h", std::nullopt));
}

}  // namespace
