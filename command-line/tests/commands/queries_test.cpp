// An object query of one instance against a scripted server: a long reply's objects come back whole and in
// reply order.

#include "trelm_quorvix/commands/queries.hpp"

#include "ostrel/json/json.hpp"
#include "trelm_quorvix/cli/options.hpp"
#include "trelm_quorvix/commands/context.hpp"
#include "trelm_quorvix/commands/dispatch.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "support/pki.hpp"
#include "support/run.hpp"
#include "support/test_server.hpp"
#include "temp_dir.hpp"

namespace {

namespace commands = trelm_quorvix::commands;
namespace json = ostrel::json;
using ostrel::types::enums::object_type::IcingaObjectType;
using ostrel::types::filter::IcingaFilter;

/// `count` copies of the fixture's first service, the i-th named "svc-i" and shown as "Service i".
std::string services_reply(std::size_t count) {
    const std::string real = ostrel::test::read_text(std::string(QUORVIX_TEST_DATA_DIR) +
                                                     "/../../../ostrel/tests/data/icinga-2.13/harness-services.json");
    auto parsed = json::parse_value(real);
    EXPECT_TRUE(parsed);
    const json::Value first = parsed->find("results")->as_array().front();
    json::Value::Array results;
    for (std::size_t i = 0; i < count; ++i) {
        json::Value service = first;
        auto& attrs = service.as_object().at("attrs").as_object();
        attrs["name"] = fmt::format("svc-{}", i);
        attrs["display_name"] = fmt::format("Service {}", i);
        service.as_object()["name"] = fmt::format("host!svc-{}", i);
        results.push_back(std::move(service));
    }
    return json::to_text(json::Value(json::Value::Object{{"results", json::Value(std::move(results))}}));
}

TEST(ObjectQuery, ALongReplyKeepsEveryObjectInReplyOrder) {
    constexpr std::size_t count = 3000;  // several steps of the records given back while the objects move out
    const std::string reply = services_reply(count);
    ostrel::test::TestServer::Options options;
    options.tls = false;
    ostrel::test::TestServer server(options);
    server.handle([&reply](const ostrel::test::ReceivedRequest&) {
        ostrel::test::Response response;
        response.body = reply;
        return response;
    });
    const ostrel::testing::TempDir dir;
    dir.write("prod.toml", fmt::format("url = '{}'\nusername = 'api'\npassword = 'x'\n", server.url("127.0.0.1")));
    auto context = commands::Context::create(dir.path(), std::nullopt, trelm_quorvix::output::OutputFormat::Json,
                                             commands::timeouts_of(trelm_quorvix::cli::Options{}));
    ASSERT_TRUE(context) << context.error().message();
    auto connections = ostrel::test::run(context->all());
    ASSERT_TRUE(connections) << connections.error().message();
    ASSERT_EQ(connections->size(), 1U);

    IcingaFilter filter;
    filter.object_type = IcingaObjectType::Service;
    filter.filter = "true";
    auto found = ostrel::test::run(commands::services(connections->front(), std::move(filter)));
    ASSERT_TRUE(found) << found.error().message();
    ASSERT_EQ(found->size(), count);
    for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ((*found)[i].display_name, fmt::format("Service {}", i));
        ASSERT_EQ((*found)[i].checkable.custom_var.config_object.name, fmt::format("svc-{}", i));
    }
}

}  // namespace
