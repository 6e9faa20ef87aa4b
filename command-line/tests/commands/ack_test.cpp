// `ack add` and `ack remove` against a scripted server: which requests go out, in which order, with which
// bodies, what is printed, and how failures end the command.

#include "trelm_quorvix/commands/ack.hpp"

#include "ostrel/json/json.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "commands/stdout_capture.hpp"
#include "support/run.hpp"
#include "support/test_server.hpp"

namespace {

namespace commands = trelm_quorvix::commands;
namespace json = ostrel::json;
using namespace std::chrono_literals;
using ostrel::test::Response;
using ostrel::test::TestServer;
using trelm_quorvix::error::Error;
using trelm_quorvix::output::OutputFormat;

// Returns the whole recorded reply as text. A file that cannot be opened gives an empty string
// here, so the mistake shows up later, where the text is parsed or served.
std::string fixture(std::string_view name) {
    std::ifstream in(std::string(QUORVIX_TEST_DATA_DIR) + "/../../../ostrel/tests/data/icinga-2.13/" +
                     std::string(name));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// A hosts reply holding the real record of `name` with its state and acknowledgement replaced.
std::string host_reply(std::string_view name, std::uint64_t state, std::uint64_t acknowledgement) {
    // Starting from a recorded reply keeps all other attributes realistic; a test sets just the
    // two numbers that decide what the command does.
    auto all = json::parse_value(fixture("harness-hosts.json"));
    EXPECT_TRUE(all);
    for (const json::Value& result : all->find("results")->as_array()) {
        if (result.find("name")->as_string() == name) {
            // A copy, because the parsed reply is const in this loop and the two attributes are
            // overwritten below.
            json::Value host = result;
            host.as_object().at("attrs").as_object()["state"] = state;
            host.as_object().at("attrs").as_object()["acknowledgement"] = acknowledgement;
            // The reply holds this one host, as a server would answer a filter on its name. The
            // server in these tests does not evaluate filters, so the narrowing has to happen
            // here.
            return json::to_text(json::Value(json::Value::Object{{"results", json::Value::Array{host}}}));
        }
    }
    // This marks the test as failed but does not stop it, so a value must still be returned.
    ADD_FAILURE() << "no host " << name;
    return {};
}

Response reply_of(unsigned status, std::string body) {
    Response response;
    response.status = status;
    response.body = std::move(body);
    return response;
}

Response ok(std::string body) { return reply_of(200, std::move(body)); }

// A well-formed reply that matches no object. Tests send it with status 200 for queries and with
// 500 for actions.
constexpr std::string_view no_results = R"({"results":[]})";

/// A plain HTTP server answering each path from its own queue of replies (the last one repeats).
class Server {
public:
    // The handler captures this, so the object has to stay where it was built; the mutex member
    // already rules out copying and moving. The handler is installed in the constructor body,
    // after replies_ has been filled.
    explicit Server(std::map<std::string, std::deque<Response>> replies) : server_(plain()), replies_(std::move(replies)) {
        server_.handle([this](const ostrel::test::ReceivedRequest& request) {
            // Choosing a reply changes the queues, so each request does it under the lock.
            std::lock_guard lock(mutex_);
            // The index operator creates an empty queue for a path the test did not script, and
            // the next check turns that into a 404.
            auto& queue = replies_[request.target];
            if (queue.empty()) {
                return reply_of(404, R"({"error":404,"status":"No objects found."})");
            }
            Response reply = queue.front();
            // The last reply is never removed. With replies a and b, the first request gets a and
            // every later one gets b.
            if (queue.size() > 1) {
                queue.pop_front();
            }
            return reply;
        });
    }

    /// "METHOD target body" of every request so far.
    [[nodiscard]] std::vector<std::string> requests() const {
        // Method, target and body are joined into one string, so a test can compare count, order
        // and content of the requests in a single vector comparison.
        std::vector<std::string> out;
        for (const auto& r : server_.requests()) {
            out.push_back(r.method + " " + r.target + " " + r.body);
        }
        return out;
    }

    // The context has one instance, prod, which is also the one passed on its own. Its URL points
    // at this server, so the server must outlive the commands run with the context. The user name
    // api comes back as the author in the expected action bodies.
    [[nodiscard]] commands::Context context(OutputFormat format = OutputFormat::Human) const {
        const std::string toml = "url = '" + server_.url("127.0.0.1") + "'\nusername = 'api'\npassword = 'x'\n";
        auto file = ostrel::config::instance_file::Icinga2InstanceFile::from_toml(toml);
        EXPECT_TRUE(file);
        trelm_quorvix::config::Instance prod{"prod", std::move(*file)};
        return commands::Context({prod}, prod, format, {10s, {5s, 10s}});
    }

private:
    // Static, because the options are needed in the initializer list, before the object's members
    // are ready.
    static TestServer::Options plain() {
        TestServer::Options options;
        options.tls = false;
        return options;
    }

    TestServer server_;
    mutable std::mutex mutex_;
    std::map<std::string, std::deque<Response>> replies_;
};

// These prefixes end in the space that requests() puts before the body, so a test can append the
// expected JSON directly.
const std::string hosts_query = "POST /v1/objects/hosts ";
const std::string services_query = "POST /v1/objects/services ";
const std::string ack_action = "POST /v1/actions/acknowledge-problem ";
const std::string unack_action = "POST /v1/actions/remove-acknowledgement ";

// The defaults are the comment "on it", no expiry and all three flags off; tests change single
// fields on the returned value.
commands::AckAdd add(std::string host, std::optional<std::string> service = std::nullopt) {
    return commands::AckAdd{std::move(host), std::move(service), "on it", std::nullopt, false, false, false};
}

template <class Operation>
auto run(Operation operation) {
    // The whole operation runs inside the capture, so the result carries both the command's
    // outcome and everything it printed. The operation is moved from, so the lambda can be called
    // only once.
    return trelm_quorvix::testing::capture_stdout([&] { return ostrel::test::run(std::move(operation)); });
}

// State 0 means the host is up, so no action may target the host itself. The services query still
// returns problems, and one action covers them all.
TEST(AckAdd, HostThatIsUpGetsOnlyItsProblemServicesAcknowledged) {
    Server server({{"/v1/objects/hosts", {ok(host_reply("web01", 0, 0))}},
                   {"/v1/objects/services", {ok(fixture("harness-services.json"))}},
                   {"/v1/actions/acknowledge-problem",
                    {ok(R"({"results":[{"code":200,"status":"done a"},{"code":200,"status":"done b"}]})")}}});
    const auto context = server.context();
    const auto done = run(commands::ack_add(context, add("web01")));
    ASSERT_TRUE(done.result) << done.result.error().message();
    // One action can answer with several results, and each becomes its own line with the instance
    // name in front.
    EXPECT_EQ(done.out, "prod: done a\nprod: done b\n");
    // The action repeats the filter of the services query instead of listing the services found.
    // The host name travels as the variable v0 and never becomes part of the expression. Comparing
    // the full list also proves that no host action was sent.
    const std::vector<std::string> expected{
        hosts_query + R"({"type":"Host","filter":"host.name == v0","filter_vars":{"v0":"web01"}})",
        services_query + R"({"type":"Service","filter":"host.name == v0 && service.state != 0 && )"
                         R"(service.acknowledgement == 0","filter_vars":{"v0":"web01"}})",
        // The three flags travel as false when not given; no expiry.
        ack_action + R"({"author":"api","comment":"on it","sticky":false,"notify":false,"persistent":false,)"
                     R"("type":"Service","filter":"host.name == v0 && service.state != 0 && )"
                     R"(service.acknowledgement == 0","filter_vars":{"v0":"web01"}})",
    };
    EXPECT_EQ(server.requests(), expected);
}

TEST(AckAdd, WhichObjectsAreAcknowledgedWithoutAService) {
    // Each case feeds the host's state and acknowledgement, and whether the services query finds
    // anything, and expects the resulting actions.
    struct Case {
        std::string name;
        std::uint64_t state;
        std::uint64_t acknowledgement;
        bool problem_services;
        std::vector<std::string> actions;  // the filter expressions of the actions, in order
    };
    const std::string services = "host.name == v0 && service.state != 0 && service.acknowledgement == 0";
    // A host action needs a state other than 0 and an acknowledgement of 0; a service action needs
    // a non-empty services reply. State 1 with acknowledgement 0 and problem services gives both,
    // the host first. Acknowledgement 2 blocks the host action just as 1 does.
    const Case cases[] = {
        {"down, both", 1, 0, true, {"host.name == v0", services}},
        {"unreachable counts as not up", 2, 0, false, {"host.name == v0"}},
        {"acknowledged host left alone", 1, 1, true, {services}},
        {"sticky acknowledgement too", 2, 2, false, {}},
        {"up without problems", 0, 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two scripted action replies differ in their text, so the printed lines show which
        // reply came first.
        Server server({{"/v1/objects/hosts", {ok(host_reply("router01", c.state, c.acknowledgement))}},
                       {"/v1/objects/services",
                        {ok(c.problem_services ? fixture("harness-services.json") : std::string(no_results))}},
                       {"/v1/actions/acknowledge-problem",
                        {ok(R"({"results":[{"code":200,"status":"first"}]})"),
                         ok(R"({"results":[{"code":200,"status":"second"}]})")}}});
        const auto context = server.context();
        const auto done = run(commands::ack_add(context, add("router01")));
        ASSERT_TRUE(done.result) << done.result.error().message();
        const auto requests = server.requests();
        // Both queries go out in each case, even when the host needs nothing, so the actions start
        // at index 2. The case with both actions makes four requests.
        ASSERT_EQ(requests.size(), 2 + c.actions.size());
        // Searching backwards from position 0 can only match at the start, which makes this a
        // prefix test.
        EXPECT_EQ(requests[0].rfind(hosts_query, 0), 0U);
        EXPECT_EQ(requests[1].rfind(services_query, 0), 0U);
        // A single action always receives the first scripted reply, whether it is for the host or
        // for the services.
        std::string expected_out = c.actions.empty() ? "nothing to do\n" : "prod: first\n";
        for (std::size_t i = 0; i < c.actions.size(); ++i) {
            EXPECT_EQ(requests[2 + i].rfind(ack_action, 0), 0U);
            EXPECT_NE(requests[2 + i].find("\"filter\":\"" + c.actions[i] + "\""), std::string::npos) << requests[2 + i];
        }
        if (c.actions.size() == 2) {
            expected_out += "prod: second\n";
        }
        EXPECT_EQ(done.out, expected_out);
    }
}

// A named service needs no look at the current state: no query is sent, and the server decides
// what can be acknowledged.
TEST(AckAdd, WithAServiceOnlyTheActionIsSentWithEveryOption) {
    // The HTTP status is 200 while the result inside carries 409. The exchange itself succeeded,
    // so the row is printed, and only then does the command fail because of the row's code.
    Server server({{"/v1/actions/acknowledge-problem",
                    {ok(R"({"results":[{"code":409,"status":"Service web01!http is OK."}]})")}}});
    const auto context = server.context(OutputFormat::Json);
    auto params = add("web01", "http");
    params.sticky = params.notify = params.persistent = true;
    // The time is sent as seconds since the epoch: 08:00 UTC on this day is 1795680000, written as
    // a floating-point number in the body.
    params.expiry = "2026-11-26T08:00:00Z";
    const auto done = run(commands::ack_add(context, std::move(params)));
    ASSERT_FALSE(done.result);
    EXPECT_EQ(done.result.error().message(), "Icinga reported failures: Service web01!http is OK.");
    // Codes are floating-point as well, hence 409.0 in the JSON output.
    EXPECT_EQ(done.out, "[\n  {\n    \"instance\": \"prod\",\n    \"code\": 409.0,\n"
                        "    \"status\": \"Service web01!http is OK.\"\n  }\n]\n");
    const std::vector<std::string> expected{
        ack_action + R"({"author":"api","comment":"on it","expiry":1795680000.0,"sticky":true,"notify":true,)"
                     R"("persistent":true,"type":"Service","filter":"host.name == v0 && service.name == v1",)"
                     R"("filter_vars":{"v0":"web01","v1":"http"}})",
    };
    EXPECT_EQ(server.requests(), expected);
}

TEST(AckAdd, FailuresEndTheCommandWithoutPrinting) {
    {
        SCOPED_TRACE("unknown host");
        // An empty hosts reply ends the command at once: just one request is made, so the services
        // are not queried.
        Server server({{"/v1/objects/hosts", {ok(std::string(no_results))}}});
        const auto context = server.context();
        const auto done = run(commands::ack_add(context, add("nosuch")));
        ASSERT_FALSE(done.result);
        EXPECT_TRUE(done.result.error().is<Error::NotFound>());
        EXPECT_EQ(done.result.error().message(), "no host nosuch on prod");
        EXPECT_EQ(server.requests().size(), 1U);
        EXPECT_EQ(done.out, "");
    }
    {
        SCOPED_TRACE("unreadable expiry: nothing is sent");
        // Without scripted replies any request would get a 404 and still be recorded. The empty
        // list below therefore proves that the expiry is read before anything is sent.
        Server server({});
        const auto context = server.context();
        auto params = add("web01");
        params.expiry = "someday";
        const auto done = run(commands::ack_add(context, std::move(params)));
        ASSERT_FALSE(done.result);
        EXPECT_TRUE(done.result.error().is<Error::InvalidTime>());
        EXPECT_TRUE(server.requests().empty());
        EXPECT_EQ(done.out, "");
    }
    {
        SCOPED_TRACE("the second action fails: the first stays done, nothing is printed");
        // The first action succeeds and the second gets a 502 whose body is not JSON. All four
        // requests went out, two queries and two actions.
        Server server({{"/v1/objects/hosts", {ok(host_reply("router01", 1, 0))}},
                       {"/v1/objects/services", {ok(fixture("harness-services.json"))}},
                       {"/v1/actions/acknowledge-problem", {ok(R"({"results":[{"code":200,"status":"a"}]})"),
                                                            reply_of(502, "<html>bad gateway</html>")}}});
        const auto context = server.context();
        const auto done = run(commands::ack_add(context, add("router01")));
        ASSERT_FALSE(done.result);
        EXPECT_TRUE(done.result.error().is<Error::Icinga>()) << done.result.error().message();
        EXPECT_EQ(server.requests().size(), 4U);
        // Rows are printed only after all actions have been answered, so the row of the successful
        // first action does not appear.
        EXPECT_EQ(done.out, "");
    }
    {
        SCOPED_TRACE("a failing query");
        // A server error on the query has to be reported as an Icinga error, not mistaken for a
        // host that does not exist.
        Server server({{"/v1/objects/hosts", {reply_of(500, "not json")}}});
        const auto context = server.context();
        const auto done = run(commands::ack_add(context, add("web01")));
        ASSERT_FALSE(done.result);
        EXPECT_TRUE(done.result.error().is<Error::Icinga>());
    }
}

TEST(Ack, AServiceTheInstanceDoesNotHaveIsAnErrorNotNothingToDo) {
    // What Icinga answers an action whose filter matches no object.
    Server server({{"/v1/actions/acknowledge-problem", {reply_of(500, std::string(no_results))}},
                   {"/v1/actions/remove-acknowledgement", {reply_of(500, std::string(no_results))}}});
    // Each command sends its action directly and recognises the empty result list, despite the
    // status 500, as a missing service. The message names host and service joined by an
    // exclamation mark.
    const auto context = server.context();
    const auto added = run(commands::ack_add(context, add("web01", "nosuch")));
    ASSERT_FALSE(added.result);
    EXPECT_TRUE(added.result.error().is<Error::NotFound>());
    EXPECT_EQ(added.result.error().message(), "no service web01!nosuch on prod");
    EXPECT_EQ(added.out, "");
    const auto removed = run(commands::ack_remove(context, "web01", "nosuch"));
    ASSERT_FALSE(removed.result);
    EXPECT_EQ(removed.result.error().message(), "no service web01!nosuch on prod");
    EXPECT_EQ(removed.out, "");
    // One action per command, with no query before it and no second attempt.
    EXPECT_EQ(server.requests().size(), 2U);
}

// Acknowledgement 2 counts as acknowledged, so the host is included. Unlike adding, removal puts
// no condition on the state: the services filter asks only for an acknowledgement other than 0.
TEST(AckRemove, HostAndServicesThatAreAcknowledged) {
    Server server({{"/v1/objects/hosts", {ok(host_reply("router01", 1, 2))}},
                   {"/v1/objects/services", {ok(fixture("harness-services.json"))}},
                   {"/v1/actions/remove-acknowledgement",
                    {ok(R"({"results":[{"code":200,"status":"host"}]})"),
                     ok(R"({"results":[{"code":200,"status":"svc"}]})")}}});
    const auto context = server.context();
    const auto done = run(commands::ack_remove(context, "router01", std::nullopt));
    ASSERT_TRUE(done.result) << done.result.error().message();
    EXPECT_EQ(done.out, "prod: host\nprod: svc\n");
    // Both queries come first, then the host action, then the services action. The host action
    // needs no acknowledgement condition, since the hosts reply has already settled that.
    const std::vector<std::string> expected{
        hosts_query + R"({"type":"Host","filter":"host.name == v0","filter_vars":{"v0":"router01"}})",
        services_query +
            R"({"type":"Service","filter":"host.name == v0 && service.acknowledgement != 0","filter_vars":{"v0":"router01"}})",
        unack_action + R"({"author":"api","type":"Host","filter":"host.name == v0","filter_vars":{"v0":"router01"}})",
        unack_action +
            R"({"author":"api","type":"Service","filter":"host.name == v0 && service.acknowledgement != 0",)"
            R"("filter_vars":{"v0":"router01"}})",
    };
    EXPECT_EQ(server.requests(), expected);
}

TEST(AckRemove, UnknownOrUnacknowledgedHostIsNothingToDoAndAServiceGoesStraightToTheAction) {
    // The first reply knows no such host, the second has it without an acknowledgement. Both must
    // end in success, whereas adding treats an unknown host as an error.
    for (const std::string& hosts : {std::string(no_results), host_reply("web01", 0, 0)}) {
        Server server({{"/v1/objects/hosts", {ok(hosts)}}, {"/v1/objects/services", {ok(std::string(no_results))}}});
        const auto context = server.context();
        const auto done = run(commands::ack_remove(context, "web01", std::nullopt));
        ASSERT_TRUE(done.result) << done.result.error().message();
        EXPECT_EQ(done.out, "nothing to do\n");
        // Two requests are the two queries; an action sent by mistake would be a third.
        EXPECT_EQ(server.requests().size(), 2U);
    }
    Server server({{"/v1/actions/remove-acknowledgement", {ok(R"({"results":[{"code":200,"status":"gone"}]})")}}});
    const auto context = server.context();
    // The pattern in the host name switches that term to match(), while the plain service name
    // keeps the equality test.
    const auto done = run(commands::ack_remove(context, "web*", "disk"));
    ASSERT_TRUE(done.result) << done.result.error().message();
    EXPECT_EQ(done.out, "prod: gone\n");
    const std::vector<std::string> expected{
        unack_action + R"({"author":"api","type":"Service","filter":"match(v0, host.name) && service.name == v1",)"
                       R"("filter_vars":{"v0":"web*","v1":"disk"}})",
    };
    EXPECT_EQ(server.requests(), expected);
}

}  // namespace
