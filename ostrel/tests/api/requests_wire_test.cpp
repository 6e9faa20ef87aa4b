// The request types sent through the request executor to a local HTTPS server: method, method override,
// exact body bytes, and replies of a real Icinga 2 decoded into the reply records, with the diagnostic records.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

#include "ostrel/api/action/acknowledge_problem.hpp"
#include "ostrel/api/action/remove_downtime.hpp"
#include "ostrel/api/action/schedule_downtime.hpp"
#include "ostrel/api/async_client.hpp"
#include "ostrel/api/query/monitoring_objects/host.hpp"
#include "ostrel/api/query/monitoring_objects/service.hpp"
#include "ostrel/api/query/runtime_objects/downtime.hpp"
#include "support/log_capture.hpp"
#include "support/pki.hpp"
#include "support/run.hpp"
#include "support/test_server.hpp"

namespace {

namespace asio = boost::asio;
using ostrel::api::action::acknowledge_problem::AcknowledgeProblem;
using ostrel::api::action::schedule_downtime::ScheduleDowntime;
using ostrel::api::async_client::Icinga2Async;
using ostrel::api::query::monitoring_objects::host::ListHosts;
using ostrel::api::query::monitoring_objects::service::ListServices;
using ostrel::api::query::runtime_objects::downtime::ListDowntimes;
using ostrel::json::Value;
using ostrel::log::Level;
using ostrel::test::LogCapture;
using ostrel::test::Response;
using ostrel::test::TestServer;
using ostrel::types::enums::object_type::IcingaObjectType;
using ostrel::types::filter::IcingaFilter;

// The tests compare logged text and error columns with these files byte for byte, so reformatting
// one of them breaks expectations even if its JSON still means the same.
std::string fixture(const std::string& name) {
    return ostrel::test::read_text(std::filesystem::path(OSTREL_TEST_DATA_DIR) / "icinga-2.13" / name);
}

// Sets the status and body only; the other fields of the response keep their defaults.
Response reply(unsigned status, std::string body) {
    Response r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

// Makes a client that accepts the test CA and logs in with a user name and password. The last
// argument stands in for the environment and answers nullopt to each name, so proxy variables on
// the machine running the tests cannot divert the requests.
Icinga2Async client_for(const std::string& url) {
    auto built = Icinga2Async::from_parts_with_timeouts(
        url, ostrel::test::pki().ca_cert, ostrel::config::Icinga2Auth::Basic{"quorvix", "pw"},
        ostrel::config::Icinga2Timeouts{}, [](std::string_view) { return std::nullopt; });
    // The ASSERT macros work only in functions returning void. With no client to return, the
    // helper records the failure and ends the process.
    if (!built) {
        ADD_FAILURE() << built.error().message();
        std::abort();
    }
    return std::move(*built);
}

// Runs one request to its end on an io_context of its own and returns the reply decoded as the
// request's Reply type. The request is taken by value, so a test can pass a named request and
// still compare against it afterwards.
template <class E>
ostrel::error::Result<typename E::Reply> send(const Icinga2Async& client, E request) {
    asio::io_context ctx;
    return ostrel::test::run(ctx, client.rest(std::move(request)));
}

// Matches the level exactly, not that level and above, and keeps the order of the records, which
// the tests rely on when they index the result.
std::vector<std::string> messages_at(const LogCapture& logs, Level level) {
    std::vector<std::string> out;
    for (const auto& r : logs.records) {
        if (r.level == level) {
            out.push_back(r.message);
        }
    }
    return out;
}

TEST(RequestsOnTheWire, QueriesWithoutFilterArePlainGetsAndWithFilterPostsWithOverride) {
    TestServer server;
    // Answers by exact target, with the downtimes reply as the fallback. A wrong downtimes path
    // would still get a good reply, so the targets are checked from the server's own record
    // further down.
    server.handle([](const ostrel::test::ReceivedRequest& r) {
        if (r.target == "/v1/objects/hosts") {
            return reply(200, fixture("harness-hosts.json"));
        }
        if (r.target == "/v1/objects/services") {
            return reply(200, fixture("harness-services.json"));
        }
        return reply(200, fixture("harness-downtimes.json"));
    });
    const Icinga2Async client = client_for(server.url());

    const auto hosts = send(client, *ListHosts::builder().build());
    ASSERT_TRUE(hosts.has_value()) << hosts.error().message();
    ASSERT_EQ(hosts->results.size(), 5U);
    std::vector<std::string> names;
    for (const auto& h : hosts->results) {
        names.push_back(h.name);
    }
    // The test fixes which hosts are decoded, not the order in which the reply lists them.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"app01", "db01", "kiosk01", "router01", "web01"}));

    // The server sends the same recorded reply whatever the filter says, so the count below checks
    // decoding, not filtering. The number 0 must reach the body as 0 and not as "0".
    const IcingaFilter problems{IcingaObjectType::Service, "service.state != v0", {{"v0", Value(0)}}};
    const auto services = send(client, *ListServices::builder().filter(problems).build());
    ASSERT_TRUE(services.has_value()) << services.error().message();
    EXPECT_EQ(services->results.size(), 10U);

    const IcingaFilter on_db01{IcingaObjectType::Downtime, "downtime.host_name == v0", {{"v0", Value("db01")}}};
    const auto downtimes = send(client, *ListDowntimes::builder().filter(on_db01).build());
    ASSERT_TRUE(downtimes.has_value()) << downtimes.error().message();
    EXPECT_FALSE(downtimes->results.empty());

    // The three sends ran one after another, so the index of a request here is its place in the
    // test.
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 3U);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].target, "/v1/objects/hosts");
    EXPECT_EQ(seen[0].body, "");
    // The override header belongs only to a GET that had to be sent as POST; a query without a
    // body goes out as it is.
    EXPECT_FALSE(seen[0].header("X-HTTP-Method-Override").has_value());

    // A GET with a body is sent as POST, and the override header tells Icinga 2 to treat it as a
    // GET. The body is compared as text, so the order of the keys counts as well.
    EXPECT_EQ(seen[1].method, "POST");
    EXPECT_EQ(seen[1].target, "/v1/objects/services");
    EXPECT_EQ(seen[1].header("X-HTTP-Method-Override"), "GET");
    EXPECT_EQ(seen[1].body, R"({"type":"Service","filter":"service.state != v0","filter_vars":{"v0":0}})");

    EXPECT_EQ(seen[2].method, "POST");
    EXPECT_EQ(seen[2].target, "/v1/objects/downtimes");
    EXPECT_EQ(seen[2].header("X-HTTP-Method-Override"), "GET");
    EXPECT_EQ(seen[2].body,
              R"({"type":"Downtime","filter":"downtime.host_name == v0","filter_vars":{"v0":"db01"}})");
    // The loop covers the GET without a body too: it carries the same Content-Type and Accept as
    // the filtered queries.
    for (const auto& r : seen) {
        EXPECT_EQ(r.header("Content-Type"), "application/json");
        EXPECT_EQ(r.header("Accept"), "application/json");
    }
}

TEST(RequestsOnTheWire, AnActionIsAPostWithItsBodyAndItsReplyDecodesIntoStatuses) {
    TestServer server;
    server.handle([](const auto&) { return reply(200, fixture("harness-action-ack.json")); });
    const Icinga2Async client = client_for(server.url());
    const auto ack = *AcknowledgeProblem::builder()
                          .author("quorvix")
                          .comment("disk full, on it")
                          .expiry(std::nullopt)
                          .sticky(true)
                          .notify(false)
                          .persistent(std::nullopt)
                          .filter(IcingaFilter{IcingaObjectType::Service,
                                               "host.name == v0 && service.name == v1",
                                               {{"v0", Value("web01")}, {"v1", Value("disk")}}})
                          .build();
    // Capturing starts once the client and the request exist, so the three traces counted below
    // come from the send alone.
    LogCapture logs;
    const auto result = send(client, ack);
    ASSERT_TRUE(result.has_value()) << result.error().message();
    ASSERT_EQ(result->results.size(), 1U);
    // The code is decoded as a floating-point number, which is why the parsed record further down
    // prints 200.0.
    EXPECT_EQ(result->results[0].code, 200.0);
    EXPECT_EQ(result->results[0].status, "Successfully acknowledged problem for object 'web01!disk'.");

    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].target, "/v1/actions/acknowledge-problem");
    // An action is a POST by itself, so there is no other method to announce.
    EXPECT_FALSE(seen[0].header("X-HTTP-Method-Override").has_value());
    // The fields set to nullopt, expiry and persistent, leave no key behind, while notify was set
    // to false and is written. The filter's keys sit at the same level as the action's own.
    EXPECT_EQ(seen[0].body,
              R"({"author":"quorvix","comment":"disk full, on it","sticky":true,"notify":false,"type":"Service",)"
              R"("filter":"host.name == v0 && service.name == v1","filter_vars":{"v0":"web01","v1":"disk"}})");

    const auto traces = messages_at(logs, Level::trace);
    // The order is fixed: request before sending, raw response, then the decoded reply. The count
    // is asserted first because the checks below index the list.
    ASSERT_EQ(traces.size(), 3U);
    // The logged request is the diagnostic form of the record, not the JSON that was sent. Both
    // sides of this check use diagnostic_pretty, so the next line also pins the beginning of the
    // text literally.
    EXPECT_EQ(traces[0], "Request body:\n" + ostrel::json::diagnostic_pretty(ack));
    EXPECT_TRUE(traces[0].starts_with("Request body:\nAcknowledgeProblem {\n    author: \"quorvix\",\n"));
    EXPECT_EQ(traces[1], "Response body:\n" + fixture("harness-action-ack.json"));
    EXPECT_EQ(traces[2],
              "Parsed response body:\n"
              "ResultsWrapper {\n"
              "    results: [\n"
              "        StatusResponse {\n"
              "            code: 200.0,\n"
              "            status: \"Successfully acknowledged problem for object 'web01!disk'.\",\n"
              "        },\n"
              "    ],\n"
              "}");
    EXPECT_TRUE(messages_at(logs, Level::error).empty());
}

TEST(RequestsOnTheWire, ARefusedActionStillDecodesItsStatuses) {
    TestServer server;
    // The action matched no object, and the reply has status 500 with an empty result list.
    server.handle([](const auto&) { return reply(500, fixture("harness-action-nomatch.json")); });
    const Icinga2Async client = client_for(server.url());
    LogCapture logs;
    const auto result = send(client, *ScheduleDowntime::builder()
                                          .author("a")
                                          .comment("c")
                                          .start_time(*ostrel::wire::Timestamp::from_parts(1700000000, 0))
                                          .end_time(*ostrel::wire::Timestamp::from_parts(1700003600, 0))
                                          .fixed(true)
                                          .duration(std::nullopt)
                                          .all_services(true)
                                          .trigger_name(std::nullopt)
                                          .child_options(std::nullopt)
                                          .filter(IcingaFilter{IcingaObjectType::Host, "host.name == v0",
                                                               {{"v0", Value("nothing")}}})
                                          .build());
    // The status alone does not make the call fail: if the body decodes, the caller gets the reply
    // and the 500 shows up only as a log record.
    ASSERT_TRUE(result.has_value()) << result.error().message();
    EXPECT_TRUE(result->results.empty());
    EXPECT_EQ(messages_at(logs, Level::error),
              (std::vector<std::string>{"Icinga2 status error (server error): 500"}));
}

TEST(RequestsOnTheWire, AnIcingaErrorObjectFailsToDecodeWithItsPathAndValue) {
    TestServer server;
    const std::string body = fixture("harness-query-badfilter.json");
    server.handle([&](const auto&) { return reply(404, body); });
    const Icinga2Async client = client_for(server.url());
    LogCapture logs;
    // The expression stops after "==", yet build() succeeds: the builder refuses a filter of the
    // wrong object type but does not parse its text.
    const auto result =
        send(client, *ListHosts::builder().filter(IcingaFilter{IcingaObjectType::Host, "host.name ==", {}}).build());
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind(), ostrel::error::Error::Kind::JsonError);
    // The body shown below is 42 characters long, and a missing field is known only once the
    // object closes, hence column 42. A failure at the root adds no path to this message.
    EXPECT_EQ(result.error().message(),
              "error in json serialization/deserialization: missing field `results` at line 1 column 42");
    // A refused status and a failed decode are logged separately: first the status, then the path,
    // then the value found there. The path "." means the root, so the value is the whole body.
    EXPECT_EQ(messages_at(logs, Level::error),
              (std::vector<std::string>{"Icinga2 status error (client error): 404",
                                        "Parsing failed at path .: missing field `results` at line 1 column 42",
                                        R"(Value in location path references is: {"error":404,"status":"No objects found."})"}));
    // The filtered query went out as POST, but its records name the query's own method.
    const auto status_record = logs.at_least(Level::error).at(0);
    EXPECT_EQ(LogCapture::field(status_record, "method"), "GET");
    // The server's URL already ends in a slash, so the path is appended without one.
    EXPECT_EQ(LogCapture::field(status_record, "url"), server.url() + "v1/objects/hosts");
    EXPECT_EQ(server.requests().at(0).method, "POST");
}

TEST(RequestsOnTheWire, AFailureInsideAnEntryNamesItsPath) {
    TestServer server;
    // The first entry is valid and the second has its code as a string, so a correct path must
    // carry index 1, counted from zero.
    server.handle([](const auto&) {
        return reply(200, R"({"results":[{"code":200,"status":"ok"},{"code":"200","status":"no"}]})");
    });
    const Icinga2Async client = client_for(server.url());
    LogCapture logs;
    const auto result = send(client, *ostrel::api::action::remove_downtime::RemoveDowntime::builder().author("a").build());
    ASSERT_FALSE(result.has_value());
    // Unlike a failure at the root, this message starts with the path. Column 52 is the closing
    // quote of "200": 39 characters up to the second entry, 8 for its opening brace and key, 5 for
    // the value.
    EXPECT_EQ(result.error().message(),
              "error in json serialization/deserialization: results[1].code: invalid type: string \"200\", "
              "expected f64 at line 1 column 52");
    // There is no status record because the reply was a 200. The value shown is only the one at
    // the path, with its quotes, so a string can be told from a number.
    EXPECT_EQ(messages_at(logs, Level::error),
              (std::vector<std::string>{
                  "Parsing failed at path results[1].code: invalid type: string \"200\", expected f64 at line 1 "
                  "column 52",
                  R"(Value in location path references is: "200")"}));
}

}  // namespace
