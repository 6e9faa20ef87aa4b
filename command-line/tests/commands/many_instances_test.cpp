// `problem list` over hundreds of instance files that all name one local HTTPS server: every instance answers
// within the default time-outs and contributes its rows.

#include "trelm_quorvix/commands/problem_list.hpp"

#include "ostrel/json/json.hpp"
#include "trelm_quorvix/cli/options.hpp"
#include "trelm_quorvix/commands/context.hpp"
#include "trelm_quorvix/commands/dispatch.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <map>
#include <string>

#include "commands/stdout_capture.hpp"
#include "support/pki.hpp"
#include "support/run.hpp"
#include "support/test_server.hpp"
#include "temp_dir.hpp"

namespace {

namespace commands = trelm_quorvix::commands;
namespace json = ostrel::json;
using ostrel::test::Response;
using ostrel::test::TestServer;
using trelm_quorvix::output::OutputFormat;

// Each instance file is a client of its own: its own connection, its own TLS handshake with the extra CA. All
// handshakes start together, so whatever one costs on the event loop, the last one pays it hundreds of times
// over before its connect time-out.
TEST(ManyInstances, HundredsOnOneServerAllAnswerWithinTheDefaultTimeouts) {
    constexpr int instances = 400;
    const std::string hosts = ostrel::test::read_text(std::string(QUORVIX_TEST_DATA_DIR) +
                                                      "/../../../ostrel/tests/data/icinga-2.13/harness-hosts.json");
    const auto parsed_hosts = json::parse_value(hosts);
    ASSERT_TRUE(parsed_hosts);
    const std::size_t hosts_per_instance = parsed_hosts->find("results")->as_array().size();

    TestServer server;
    server.handle([&hosts](const ostrel::test::ReceivedRequest& request) {
        Response response;
        response.body = request.target == "/v1/objects/hosts" ? hosts : R"({"results":[]})";
        return response;
    });
    const ostrel::testing::TempDir dir;
    for (int i = 0; i < instances; ++i) {
        dir.write(fmt::format("i{:03}.toml", i),
                  fmt::format("url = '{}'\nca_certificate = '{}'\nusername = 'api'\npassword = 'x'\n", server.url(),
                              ostrel::test::pki().ca_cert.string()));
    }
    auto context = commands::Context::create(dir.path(), std::nullopt, OutputFormat::Json,
                                             commands::timeouts_of(trelm_quorvix::cli::Options{}));
    ASSERT_TRUE(context) << context.error().message();

    auto listed = trelm_quorvix::testing::capture_stdout([&context] {
        return ostrel::test::run(commands::problem_list(*context, {}));
    });
    ASSERT_TRUE(listed.result) << listed.result.error().message();
    auto rows = json::parse_value(listed.out);
    ASSERT_TRUE(rows) << listed.out.substr(0, 200);
    std::map<std::string, std::size_t> per_instance;
    for (const json::Value& row : rows->as_array()) {
        ++per_instance[row.find("instance")->as_string()];
    }
    ASSERT_EQ(per_instance.size(), static_cast<std::size_t>(instances));
    for (const auto& [name, count] : per_instance) {
        EXPECT_EQ(count, hosts_per_instance) << name;
    }
    EXPECT_EQ(server.requests().size(), 2U * instances);
}

}  // namespace
