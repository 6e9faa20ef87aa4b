// The API client against a real Icinga 2: every query and action sent through Icinga2Async with its reply
// decoded, and a real event stream line read as an event. Tests that change state undo what they did.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "ostrel/api/action/acknowledge_problem.hpp"
#include "ostrel/api/action/process_check_result.hpp"
#include "ostrel/api/action/remove_acknowledgement.hpp"
#include "ostrel/api/action/remove_downtime.hpp"
#include "ostrel/api/action/reschedule_check.hpp"
#include "ostrel/api/action/schedule_downtime.hpp"
#include "ostrel/api/async_client.hpp"
#include "ostrel/api/query/monitoring_objects/host.hpp"
#include "ostrel/api/query/monitoring_objects/service.hpp"
#include "ostrel/api/query/runtime_objects/downtime.hpp"
#include "ostrel/types/event_stream.hpp"
#include "support/run.hpp"

namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;
using ostrel::api::action::acknowledge_problem::AcknowledgeProblem;
using ostrel::api::action::process_check_result::ProcessCheckResult;
using ostrel::api::action::remove_acknowledgement::RemoveAcknowledgement;
using ostrel::api::action::remove_downtime::RemoveDowntime;
using ostrel::api::action::reschedule_check::RescheduleCheck;
using ostrel::api::action::schedule_downtime::ScheduleDowntime;
using ostrel::api::async_client::Icinga2Async;
using ostrel::api::query::monitoring_objects::host::ListHosts;
using ostrel::api::query::monitoring_objects::service::ListServices;
using ostrel::api::query::runtime_objects::downtime::ListDowntimes;
using ostrel::json::Value;
using ostrel::types::enums::acknowledgement_type::IcingaAcknowledgementType;
using ostrel::types::enums::object_type::IcingaObjectType;
using ostrel::types::enums::service_state::IcingaServiceState;
using ostrel::types::filter::IcingaFilter;
using ostrel::wire::Timestamp;
using StatusReply = ostrel::types::query::ResultsWrapper<ostrel::types::action::StatusResponse>;

/// The KEY=value lines of the server's env file (named by ICINGA_E2E_ENV).
std::map<std::string, std::string> server_env() {
    // An unset variable and a file that cannot be opened both give an empty map, because getline
    // fails at once on an unopened stream. SetUp takes the empty map as the sign to skip the test.
    const char* path = std::getenv("ICINGA_E2E_ENV");
    std::map<std::string, std::string> out;
    if (path == nullptr) {
        return out;
    }
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        // Splits at the first equals sign, so a value may hold more of them: "A=b=c" gives key "A"
        // and value "b=c". Lines without one are passed over, and nothing is trimmed or unquoted.
        if (const auto eq = line.find('='); eq != std::string::npos) {
            // emplace does not overwrite, so when a key appears twice the first line wins.
            out.emplace(line.substr(0, eq), line.substr(eq + 1));
        }
    }
    return out;
}

// getline drops the newline, so a password file that ends in one still gives the bare password. A
// missing or empty file gives an empty string.
std::string first_line(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// GoogleTest builds a new fixture object for each test, so no test shares a client or an
// io_context with another; what they do share is the state of the server. A skip or a fatal
// failure in SetUp keeps the test body from running, which is why the tests and send() use client_
// without checking it.
class RealIcinga : public ::testing::Test {
protected:
    void SetUp() override {
        env_ = server_env();
        if (env_.empty()) {
            GTEST_SKIP() << "ICINGA_E2E_ENV names no env file of a running server";
        }
        // at() throws when a key is missing, so an env file that exists but lacks one of these
        // entries makes the test fail instead of skipping it.
        auto built = Icinga2Async::from_parts_with_timeouts(
            env_.at("ICINGA_E2E_URL"), std::filesystem::path(env_.at("ICINGA_E2E_CA")),
            ostrel::config::Icinga2Auth::Basic{env_.at("ICINGA_E2E_USER"),
                                               first_line(env_.at("ICINGA_E2E_PASSWORD_FILE"))},
            ostrel::config::Icinga2Timeouts{10s, 60s});
        // ASSERT_TRUE returns from SetUp on failure, so the move below is reached only when a
        // client was really built.
        ASSERT_TRUE(built.has_value()) << built.error().message();
        client_.emplace(std::move(*built));
    }

    template <class T>
    T run(asio::awaitable<T> operation) {
        // Hands the coroutine to the shared test helper together with this fixture's context and
        // gives back its plain result, so test bodies can be written as ordinary sequential code.
        return ostrel::test::run(ctx_, std::move(operation));
    }

    /// Sends one request; a transport or decoding error fails the test.
    template <class E>
    typename E::Reply send(E request) {
        // The reply type comes from the request type, so each request is decoded into its own
        // Reply without the caller naming it. The text after EXPECT_TRUE is evaluated only when
        // the check fails, so error() is never asked of a good reply.
        ostrel::error::Result<typename E::Reply> reply = run(client_->rest(std::move(request)));
        EXPECT_TRUE(reply.has_value()) << reply.error().message();
        // EXPECT_TRUE does not stop the test, so a failed request still has to return something: a
        // default reply, which the caller's own checks then look at.
        return reply ? std::move(*reply) : typename E::Reply{};
    }

    /// Every status of an action reply is a success (code 200).
    static void expect_all_ok(const StatusReply& reply, std::size_t count, const std::string& what) {
        // Without the count, a reply with no statuses would pass, since the loop below would have
        // nothing to check. The count is the number of objects the filter is expected to match.
        EXPECT_EQ(reply.results.size(), count) << what;
        for (const auto& status : reply.results) {
            EXPECT_EQ(status.code, 200.0) << what << ": " << status.status;
        }
    }

    static IcingaFilter service_filter(const std::string& host, const std::string& service) {
        // Names travel as the filter variables v0 and v1 and are not pasted into the expression,
        // so a quote or other special character in a name cannot break the filter. For web01 and
        // disk, v0 is "web01" and v1 is "disk".
        return IcingaFilter{IcingaObjectType::Service, "host.name == v0 && service.name == v1",
                            {{"v0", Value(host)}, {"v1", Value(service)}}};
    }
    static IcingaFilter host_filter(const std::string& host) {
        return IcingaFilter{IcingaObjectType::Host, "host.name == v0", {{"v0", Value(host)}}};
    }

    ostrel::types::monitoring_objects::service::IcingaService one_service(const std::string& host,
                                                                         const std::string& service) {
        // Queries the server anew on each call, so a test can call this before and after an action
        // and compare the two states.
        const auto reply = send(*ListServices::builder().filter(service_filter(host, service)).build());
        EXPECT_EQ(reply.results.size(), 1U);
        // A count other than one has already failed the test by now, but the test goes on, so
        // index 0 is guarded and an empty reply gives a default service.
        return reply.results.empty() ? ostrel::types::monitoring_objects::service::IcingaService{}
                                     : reply.results[0].attrs;
    }

    /// The harness's own passive result for app01!heartbeat, which the tests that submit results put back.
    ProcessCheckResult heartbeat_ok() const {
        // The stream test compares an event with the output text, the exit status 0 and the single
        // performance data entry set here, so a change to one of them must be made there too.
        return *ProcessCheckResult::builder()
                    .exit_status(0)
                    .plugin_output("HEARTBEAT OK - last beat 2 s ago")
                    .performance_data(std::vector{ostrel::types::common::performance_data::IcingaPerformanceData{
                        std::string("age=2s;60;300;0")}})
                    .execution_start(std::nullopt)
                    .execution_end(std::nullopt)
                    .ttl(std::nullopt)
                    .filter(service_filter("app01", "heartbeat"))
                    .build();
    }

    // Filled in SetUp and read only there, to build the client.
    std::map<std::string, std::string> env_;
    // Members are destroyed in reverse order, so the client declared below goes first, while the
    // context still exists. Keep this order.
    asio::io_context ctx_;
    // Empty until SetUp has read the env file and built the client, hence the optional.
    std::optional<Icinga2Async> client_;
};

using Queries = RealIcinga;
using Actions = RealIcinga;
using Events = RealIcinga;

// The suite name is an alias of the one fixture, so Queries, Actions and Events can be picked
// apart with a test filter while sharing the same setup.
TEST_F(Queries, HostsWithAndWithoutFilter) {
    const auto all = send(*ListHosts::builder().build());
    std::set<std::string> names;
    for (const auto& h : all.results) {
        names.insert(h.name);
        EXPECT_EQ(h.object_type, IcingaObjectType::Host);
    }
    // Checks that these hosts are among the names and not that they are the only ones, so a server
    // with further hosts still passes.
    for (const char* expected : {"web01", "db01", "app01", "router01", "kiosk01"}) {
        EXPECT_TRUE(names.contains(expected)) << expected;
    }

    const auto web01 = send(*ListHosts::builder().filter(host_filter("web01")).build());
    // ASSERT and not EXPECT, because the next lines index the first result and must not run on an
    // empty list.
    ASSERT_EQ(web01.results.size(), 1U);
    EXPECT_EQ(web01.results[0].attrs.display_name, "Web server 01");
    EXPECT_EQ(web01.results[0].attrs.address, "192.0.2.10");

    // This display name holds an umlaut, escaped quotes and an emoji, so it shows that JSON
    // escapes and multi-byte UTF-8 come through decoding unchanged.
    const auto kiosk = send(*ListHosts::builder().filter(host_filter("kiosk01")).build());
    ASSERT_EQ(kiosk.results.size(), 1U);
    EXPECT_EQ(kiosk.results[0].attrs.display_name, "Kiosk Zürich \"Hauptbahnhof\" 🚉");

    // A filter that matches nothing has to come back as a successful reply with an empty list; an
    // error would already fail the test inside send().
    const auto none = send(*ListHosts::builder().filter(host_filter("no-such-host")).build());
    EXPECT_TRUE(none.results.empty());
}

TEST_F(Queries, ServicesWithAndWithoutFilter) {
    const auto all = send(*ListServices::builder().build());
    std::set<std::string> names;
    for (const auto& s : all.results) {
        names.insert(s.name);
    }
    // Icinga names a service by its host and its own name joined with an exclamation mark, so
    // equal service names on two hosts stay distinct.
    for (const char* expected : {"web01!http", "web01!disk", "db01!postgres", "app01!heartbeat", "kiosk01!display"}) {
        EXPECT_TRUE(names.contains(expected)) << expected;
    }

    // The object type is Service while the expression tests the host, so the reply holds every
    // service of app01.
    const auto app01 = send(*ListServices::builder()
                                 .filter(IcingaFilter{IcingaObjectType::Service, "host.name == v0",
                                                      {{"v0", Value("app01")}}})
                                 .build());
    std::set<std::string> app01_names;
    for (const auto& s : app01.results) {
        app01_names.insert(s.name);
        EXPECT_EQ(s.attrs.host_name.text(), "app01");
    }
    // Compares the whole set, so the test fails both when the filter lets another service through
    // and when it loses one. A service added to app01 on the server must be added here as well.
    EXPECT_EQ(app01_names, (std::set<std::string>{"app01!heartbeat", "app01!load"}));

    // Relies on the server keeping web01!disk critical. The acknowledgement test uses the same
    // service as its standing problem.
    const auto disk = one_service("web01", "disk");
    EXPECT_EQ(disk.state, IcingaServiceState::Critical);
    ASSERT_TRUE(disk.checkable.last_check_result.has_value());
    EXPECT_TRUE(disk.checkable.last_check_result->performance_data.has_value());
}

TEST_F(Queries, DowntimesWithAndWithoutFilter) {
    // Other tests may have downtimes standing; the reply must decode either way.
    const auto all = send(*ListDowntimes::builder().build());
    // The loop may run zero times; it checks the type of whatever downtimes there are and demands
    // none.
    for (const auto& d : all.results) {
        EXPECT_EQ(d.object_type, IcingaObjectType::Downtime);
    }
    const auto none = send(*ListDowntimes::builder()
                                .filter(IcingaFilter{IcingaObjectType::Downtime, "downtime.host_name == v0",
                                                     {{"v0", Value("no-such-host")}}})
                                .build());
    EXPECT_TRUE(none.results.empty());
}

TEST_F(Actions, AcknowledgeAndRemoveTheAcknowledgement) {
    // The same filter serves the acknowledgement and its removal, so both act on exactly the one
    // service.
    const IcingaFilter disk = service_filter("web01", "disk");
    const auto acknowledged = send(*AcknowledgeProblem::builder()
                                        .author("quorvix-e2e")
                                        .comment("client e2e: disk")
                                        .expiry(std::nullopt)
                                        .sticky(true)
                                        .notify(false)
                                        .persistent(false)
                                        .filter(disk)
                                        .build());
    expect_all_ok(acknowledged, 1, "acknowledge-problem");
    // The action's reply carries only statuses, so the effect is read back with a separate query.
    // The value is Sticky, not Normal, because the request set sticky to true.
    EXPECT_EQ(one_service("web01", "disk").checkable.acknowledgement, IcingaAcknowledgementType::Sticky);

    const auto removed = send(*RemoveAcknowledgement::builder().author("quorvix-e2e").filter(disk).build());
    expect_all_ok(removed, 1, "remove-acknowledgement");
    EXPECT_EQ(one_service("web01", "disk").checkable.acknowledgement, IcingaAcknowledgementType::None);

    // An OK service has no problem to acknowledge: Icinga answers 409 inside the results.
    const auto refused = send(*AcknowledgeProblem::builder()
                                   .author("quorvix-e2e")
                                   .comment("client e2e: nothing to acknowledge")
                                   .expiry(Timestamp::from_sys(std::chrono::system_clock::now() + 1h))
                                   .sticky(std::nullopt)
                                   .notify(std::nullopt)
                                   .persistent(std::nullopt)
                                   .filter(service_filter("web01", "http"))
                                   .build());
    // The client has to hand the refusal over as an ordinary decoded reply; if it turned it into
    // an error, send() would fail the test. expect_all_ok does not fit here because the one status
    // is meant to be a failure.
    ASSERT_EQ(refused.results.size(), 1U);
    EXPECT_EQ(refused.results[0].code, 409.0);
    EXPECT_EQ(one_service("web01", "http").checkable.acknowledgement, IcingaAcknowledgementType::None);
}

TEST_F(Actions, ScheduleAHostDowntimeWithAllServicesAndRemoveIt) {
    // Matches every downtime on db01, whoever set it. The checks below expect only this test's
    // author and comment, and the removal takes all matches, so db01 must have no other downtime
    // while this test runs.
    const IcingaFilter on_db01{IcingaObjectType::Downtime, "downtime.host_name == v0", {{"v0", Value("db01")}}};
    // Read once and used for both ends, so the window is exactly two hours long.
    const auto now = std::chrono::system_clock::now();
    const auto scheduled = send(*ScheduleDowntime::builder()
                                     .author("quorvix-e2e")
                                     .comment("client e2e: maintenance")
                                     .start_time(Timestamp::from_sys(now))
                                     .end_time(Timestamp::from_sys(now + 2h))
                                     .fixed(true)
                                     .duration(std::nullopt)
                                     .all_services(true)
                                     .trigger_name(std::nullopt)
                                     .child_options(ostrel::types::enums::downtime_child_options::
                                                        IcingaDowntimeChildOptions::DowntimeTriggeredChildren)
                                     .filter(host_filter("db01"))
                                     .build());
    // One status is expected because the filter matches one host. The downtimes that all_services
    // adds for its services are checked through the query below, not through this count.
    expect_all_ok(scheduled, 1, "schedule-downtime");

    const auto standing = send(*ListDowntimes::builder().filter(on_db01).build());
    std::set<std::string> services;
    for (const auto& d : standing.results) {
        EXPECT_EQ(d.attrs.author, "quorvix-e2e");
        EXPECT_EQ(d.attrs.comment, "client e2e: maintenance");
        EXPECT_EQ(d.attrs.fixed, true);
        // A downtime without a service name belongs to the host itself and is recorded as
        // "(host)", so host and service downtimes can be compared in one set.
        services.insert(d.attrs.service_name ? d.attrs.service_name->text() : "(host)");
    }
    // The host and its three services must each have a downtime. A service added to db01 on the
    // server changes this set.
    EXPECT_EQ(services, (std::set<std::string>{"(host)", "backup", "postgres", "replication"}));

    const auto removed = send(*RemoveDowntime::builder().author("quorvix-e2e").filter(on_db01).build());
    // The exact number of statuses is left open; at least one must come back and each must be 200.
    // The query at the end shows that no downtime is left.
    EXPECT_GE(removed.results.size(), 1U);
    for (const auto& status : removed.results) {
        EXPECT_EQ(status.code, 200.0) << status.status;
    }
    EXPECT_TRUE(send(*ListDowntimes::builder().filter(on_db01).build()).results.empty());
}

TEST_F(Actions, RescheduleChecksOfAHostsServices) {
    // Taken before either request is sent, so the time asked for and the bound checked at the end
    // rest on the same instant.
    const auto before = std::chrono::system_clock::now();
    const auto rescheduled = send(*RescheduleCheck::builder()
                                       .next_check(std::nullopt)
                                       .force(true)
                                       .filter(IcingaFilter{IcingaObjectType::Service, "host.name == v0",
                                                            {{"v0", Value("web01")}}})
                                       .build());
    // The filter picks all services of web01, and the server is expected to have three of them.
    expect_all_ok(rescheduled, 3, "reschedule-check");
    const auto later = send(*RescheduleCheck::builder()
                                 .next_check(Timestamp::from_sys(before + 30min))
                                 .force(std::nullopt)
                                 .filter(host_filter("router01"))
                                 .build());
    expect_all_ok(later, 1, "reschedule-check with next_check");
    const auto router = send(*ListHosts::builder().filter(host_filter("router01")).build());
    ASSERT_EQ(router.results.size(), 1U);
    ASSERT_TRUE(router.results[0].attrs.checkable.next_check.has_value());
    // Asks for 30 minutes ahead but accepts anything beyond 29, which leaves a minute of room.
    // With a start at 12:00 the request says 12:30, and a next check at 12:29 or earlier fails.
    EXPECT_GT(*router.results[0].attrs.checkable.next_check, Timestamp::from_sys(before + 29min));
}

TEST_F(Actions, ProcessACheckResultOnThePassiveHeartbeat) {
    // Used as both start and end of the execution, so the submitted result has a length of zero.
    const auto now = std::chrono::system_clock::now();
    const auto submitted = send(*ProcessCheckResult::builder()
                                     .exit_status(1)
                                     .plugin_output("HEARTBEAT WARNING - client e2e")
                                     .performance_data(std::vector{
                                         ostrel::types::common::performance_data::IcingaPerformanceData{
                                             std::string("age=90s;60;300;0")}})
                                     .check_source("quorvix-e2e")
                                     // Icinga drops a result that started before the one it holds, which the
                                     // harness may have submitted a moment ago.
                                     .execution_start(Timestamp::from_sys(now))
                                     .execution_end(Timestamp::from_sys(now))
                                     .ttl(std::nullopt)
                                     .filter(service_filter("app01", "heartbeat"))
                                     .build());
    expect_all_ok(submitted, 1, "process-check-result");
    const auto warning = one_service("app01", "heartbeat");
    // Exit status 1 means warning in the plugin convention, so the state read back shows that the
    // submitted result was applied and not merely accepted.
    EXPECT_EQ(warning.state, IcingaServiceState::Warning);
    ASSERT_TRUE(warning.checkable.last_check_result.has_value());
    EXPECT_EQ(warning.checkable.last_check_result->output, "HEARTBEAT WARNING - client e2e");
    EXPECT_EQ(warning.checkable.last_check_result->check_source, "quorvix-e2e");
    // A result handed in through the API is marked as passive, in contrast to one from a check
    // that Icinga ran itself.
    EXPECT_FALSE(warning.checkable.last_check_result->active);

    // Puts the OK result back once the warning has been examined. The query that follows proves
    // that it took effect, as the status in the reply alone would not.
    expect_all_ok(send(heartbeat_ok()), 1, "restoring the heartbeat");
    EXPECT_EQ(one_service("app01", "heartbeat").state, IcingaServiceState::Ok);
}

/// Reads event stream lines as events.
struct EventDecoder {
    using Event = ostrel::types::event_stream::IcingaEvent;
    // The error type of this decoder is a string, so a read error is flattened to its text here,
    // and first_heartbeat later passes a message on as the reason for failure.
    [[nodiscard]] tl::expected<Event, std::string> decode(std::string_view line) const {
        auto event = ostrel::types::event_stream::read_event_line(line);
        if (!event) {
            return tl::unexpected(event.error().to_string());
        }
        // Moves the event out of the local result, so a large check result is not copied on its
        // way to the stream.
        return std::move(*event);
    }
    [[nodiscard]] std::string debug(const Event& event) const { return ostrel::json::diagnostic_pretty(event); }
};

using Stream = ostrel::api::async_client::EventStream<EventDecoder>;

/// The first check result event of app01!heartbeat, or a text saying why there is none.
asio::awaitable<tl::expected<ostrel::types::event_stream::check_result::IcingaEventCheckResult, std::string>>
first_heartbeat(Stream& stream) {
    using Out = tl::expected<ostrel::types::event_stream::check_result::IcingaEventCheckResult, std::string>;
    // Goes round again only for a check result of some other object. The end of the stream, an
    // error and an event of another kind each end the search with a text, and a match ends it with
    // the event. There is no time limit here; the caller sets one.
    for (;;) {
        auto item = co_await stream.next();
        if (!item) {
            co_return Out(tl::unexpected(std::string("the stream ended")));
        }
        // Two layers are unpacked in turn: an empty item means the stream has ended, while an item
        // without a value carries an error.
        if (!item->has_value()) {
            co_return Out(tl::unexpected(item->error().message));
        }
        const auto* result = std::get_if<ostrel::types::event_stream::check_result::IcingaEventCheckResult>(
            &(**item).value);
        // The caller subscribes to check results only, so another kind of event is reported as a
        // failure and not skipped.
        if (result == nullptr) {
            co_return Out(tl::unexpected(std::string("an event of another kind")));
        }
        // A host's own check result has no service, so that is tested before the name is read. A
        // result of app01 itself or of web01!disk is passed over.
        if (result->host.text() == "app01" && result->service && result->service->text() == "heartbeat") {
            // The pointer refers into item, which lives for one turn of the loop, so the event is
            // copied into the return value.
            co_return Out(*result);
        }
    }
}

asio::awaitable<tl::expected<ostrel::types::event_stream::check_result::IcingaEventCheckResult, std::string>>
watch_heartbeat(const Icinga2Async& client, ProcessCheckResult trigger) {
    using Out = tl::expected<ostrel::types::event_stream::check_result::IcingaEventCheckResult, std::string>;
    std::vector<ostrel::types::enums::event_stream_type::IcingaEventStreamType> kinds;
    kinds.push_back(ostrel::types::enums::event_stream_type::IcingaEventStreamType::CheckResult);
    // The process id keeps test processes running side by side on one machine from sharing an
    // event queue. Process 4711, for example, uses "quorvix-e2e-4711".
    std::string queue = "quorvix-e2e-" + std::to_string(::getpid());
    auto opened = co_await client.event_stream_with(EventDecoder{}, kinds, std::move(queue), std::nullopt);
    if (!opened) {
        co_return Out(tl::unexpected(opened.error().message()));
    }
    // The check above catches a request that failed outright; this one catches a server that did
    // answer, but with something other than an open stream.
    if (opened->status() != 200) {
        co_return Out(tl::unexpected("event stream status " + std::to_string(opened->status())));
    }
    // The stream is open before the result is submitted, so its event cannot be missed.
    auto submitted = co_await client.rest(std::move(trigger));
    // The order matters: the reply must exist before its size is read, and hold one status before
    // index 0 is used.
    if (!submitted || submitted->results.size() != 1 || submitted->results[0].code != 200.0) {
        co_return Out(tl::unexpected(std::string("submitting the heartbeat failed")));
    }
    using namespace asio::experimental::awaitable_operators;
    // Runs on the coroutine's own executor, next to the stream reader. The 30 seconds count from
    // here, so opening the stream and submitting the result do not use them up.
    asio::steady_timer deadline(co_await asio::this_coro::executor, 30s);
    // The first of the two to finish cancels the other, and the operator returns only when both
    // are done, so the reference to the stream stays valid for as long as the reader uses it.
    // Index 0 is the reader and index 1 the timer.
    auto raced = co_await (first_heartbeat(*opened) || deadline.async_wait(asio::use_awaitable));
    if (raced.index() == 1) {
        co_return Out(tl::unexpected(std::string("no heartbeat event within 30 s")));
    }
    // Index 0 covers the reader's failures too, since first_heartbeat returns them as values and
    // does not throw. They reach the test with their text.
    co_return std::get<0>(std::move(raced));
}

TEST_F(Events, AStreamDeliversARealCheckResultEvent) {
    // Submitting the harness's own result leaves the server's state as it was.
    const auto event = run(watch_heartbeat(*client_, heartbeat_ok()));
    ASSERT_TRUE(event.has_value()) << event.error();
    EXPECT_EQ(event->check_result.output, "HEARTBEAT OK - last beat 2 s ago");
    EXPECT_EQ(event->check_result.exit_status, 0U);
    ASSERT_TRUE(event->check_result.performance_data.has_value());
    // One performance data string was submitted, so exactly one entry must come back in the event.
    EXPECT_EQ(event->check_result.performance_data->size(), 1U);
    // The event's time is compared with this machine's clock, so five minutes leave room for a
    // server clock that runs somewhat behind, while an event much older than this test still
    // fails.
    EXPECT_GT(event->timestamp, Timestamp::from_sys(std::chrono::system_clock::now() - 5min));
}

}  // namespace
