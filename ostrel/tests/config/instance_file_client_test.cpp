// Resolving an instance file's authentication and building its client, without any server.

#include "ostrel/config/instance_file_client.hpp"

#include <gtest/gtest.h>

#include "support/run.hpp"
#include "temp_dir.hpp"

namespace {

namespace inf = ostrel::config::instance_file;
using inf::Icinga2InstanceFile;
using ostrel::test::run;
using namespace std::chrono_literals;

Icinga2InstanceFile file(std::string_view toml) {
    auto f = Icinga2InstanceFile::from_toml(toml);
    EXPECT_TRUE(f) << f.error().text();
    return std::move(*f);
}

TEST(ResolveAuth, BlockingFormForPasswordAndCertificate) {
    auto basic = inf::resolve_auth(file("url='u'\nusername='api'\npassword=' p w '"));
    ASSERT_TRUE(basic);
    ASSERT_NE(basic->basic(), nullptr);
    EXPECT_EQ(basic->basic()->username, "api");
    EXPECT_EQ(basic->basic()->password, " p w ");

    ostrel::testing::TempDir dir;
    const auto cert = dir.write("c.pem", "-----BEGIN CERTIFICATE-----\n");
    const auto missing_key = dir.path() / "k.pem";
    auto unreadable = inf::resolve_auth(file(
        fmt::format("url='u'\nclient_certificate='{}'\nclient_key='{}'", cert.string(), missing_key.string())));
    ASSERT_FALSE(unreadable);
    EXPECT_EQ(unreadable.error().message(), "could not read client certificate or key: failed to open file `" +
                                                missing_key.string() + "`: No such file or directory");

    auto command = inf::resolve_auth(file("url='u'\nusername='api'\npassword_command=['pass', 'x']"));
    ASSERT_FALSE(command);
    EXPECT_EQ(command.error().kind(), inf::Icinga2InstanceFileError::Kind::PasswordCommandExec);
}

TEST(ResolveAuth, AsynchronousFormRunsTheCommand) {
    const std::string print = std::string(OSTREL_TEST_DATA_DIR) + "/password/print.sh";
    auto auth = run(inf::resolve_auth_async(
        file("url='u'\nusername='api'\npassword_command=['" + print + "', 'from-command\\r\\n']"), 10s));
    ASSERT_TRUE(auth) << auth.error().message();
    EXPECT_EQ(auth->basic()->username, "api");
    EXPECT_EQ(auth->basic()->password, "from-command");
}

TEST(ConnectAsync, AuthenticationComesBeforeTheUrl) {
    const std::string exit_sh = std::string(OSTREL_TEST_DATA_DIR) + "/password/exit.sh";
    auto failed = run(inf::connect_async_with_timeouts(
        file("url='not a url'\nusername='api'\npassword_command=['" + exit_sh + "', '2']"), 10s, {}));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message(), "password command `" + exit_sh + " 2` failed with exit code Some(2)");

    auto bad_url = run(inf::connect_async_with_timeouts(
        file("url='not a url'\nusername='api'\npassword_command=['" + exit_sh + "', '0']"), 10s, {}));
    ASSERT_FALSE(bad_url);
    EXPECT_EQ(bad_url.error().kind(), inf::Icinga2InstanceFileError::Kind::Client);
    EXPECT_TRUE(bad_url.error().message().starts_with("could not parse URL in config: ")) << bad_url.error().message();

    auto client = run(inf::connect_async_with_timeouts(file("url='https://localhost:5665/'\nusername='a'\npassword='p'"),
                                                       std::nullopt, {}));
    ASSERT_TRUE(client) << client.error().message();
    EXPECT_EQ(client->url().buffer(), "https://localhost:5665/");
}

}  // namespace
