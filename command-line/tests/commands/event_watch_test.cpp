// The parts of `event watch` that need no server: event kinds, the stream filter, the queue name and the
// summary line of an event; and the whole watch against local servers whose streams end.
#include "trelm_quorvix/commands/event_watch.hpp"

#include "ostrel/json/json.hpp"
#include "ostrel/types/event_stream.hpp"
#include "ostrel/types/filter.hpp"
#include "trelm_quorvix/cli/options.hpp"
#include "trelm_quorvix/commands/context.hpp"
#include "trelm_quorvix/commands/dispatch.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "commands/stdout_capture.hpp"
#include "support/log_capture.hpp"
#include "support/pki.hpp"
#include "support/run.hpp"
#include "support/test_server.hpp"
#include "temp_dir.hpp"

namespace {

namespace json = ostrel::json;
using trelm_quorvix::cli::EventTypeArg;
using trelm_quorvix::commands::event_filter;
using trelm_quorvix::commands::event_kinds;
using trelm_quorvix::commands::event_summary;
using trelm_quorvix::commands::event_type;
using trelm_quorvix::timespec::TimeZone;
using Kind = ostrel::types::enums::event_stream_type::IcingaEventStreamType;

// Most kinds have the same name on both sides, but CommentRemoved maps to CommentRemove, so the
// mapping cannot be done by comparing names.
TEST(EventWatch, EveryCommandLineTypeMapsToItsKind) {
    const std::vector<std::pair<EventTypeArg, Kind>> table{
        {EventTypeArg::CheckResult, Kind::CheckResult},
        {EventTypeArg::StateChange, Kind::StateChange},
        {EventTypeArg::Notification, Kind::Notification},
        {EventTypeArg::AcknowledgementSet, Kind::AcknowledgementSet},
        {EventTypeArg::AcknowledgementCleared, Kind::AcknowledgementCleared},
        {EventTypeArg::CommentAdded, Kind::CommentAdded},
        {EventTypeArg::CommentRemoved, Kind::CommentRemove},
        {EventTypeArg::DowntimeAdded, Kind::DowntimeAdded},
        {EventTypeArg::DowntimeRemoved, Kind::DowntimeRemoved},
        {EventTypeArg::DowntimeStarted, Kind::DowntimeStarted},
        {EventTypeArg::DowntimeTriggered, Kind::DowntimeTriggered},
        {EventTypeArg::Flapping, Kind::Flapping},
    };
    // Ties the table to the full list of command-line types: adding a type without a row here
    // fails at this line.
    ASSERT_EQ(table.size(), trelm_quorvix::cli::event_type_arg_values.size());
    for (const auto& [arg, kind] : table) {
        EXPECT_EQ(event_type(arg), kind) << trelm_quorvix::cli::describe(arg).name;
    }
}

TEST(EventWatch, KindsDefaultWhenNoneAreGivenAndKeepOrderAndRepeats) {
    // An empty list does not mean no events; it stands for a fixed choice of six kinds. Check
    // results, notifications and comments are not among them and have to be asked for.
    EXPECT_EQ(event_kinds({}), (std::vector<Kind>{Kind::StateChange, Kind::AcknowledgementSet,
                                                  Kind::AcknowledgementCleared, Kind::DowntimeAdded,
                                                  Kind::DowntimeRemoved, Kind::DowntimeStarted}));
    // The list is passed on as given, neither sorted nor freed of repeats. One given kind replaces
    // the defaults altogether instead of adding to them.
    EXPECT_EQ(event_kinds({EventTypeArg::StateChange, EventTypeArg::Flapping, EventTypeArg::StateChange}),
              (std::vector<Kind>{Kind::StateChange, Kind::Flapping, Kind::StateChange}));
    EXPECT_EQ(event_kinds({EventTypeArg::CommentRemoved}), std::vector<Kind>{Kind::CommentRemove});
}

TEST(EventWatch, FilterSelectsTheObjectAtTheTopOrInTheDowntimeOrComment) {
    struct Case {
        std::string host;
        std::optional<std::string> service;
        std::string expression;
    };
    const std::vector<Case> cases{
        {"web01", std::nullopt,
         R"f((event.host != "" && event.host == "web01") || )f"
         R"f((event.downtime.host_name != "" && event.downtime.host_name == "web01") || )f"
         R"f((event.comment.host_name != "" && event.comment.host_name == "web01"))f"},
        {"web01", "http",
         R"f((event.host != "" && event.host == "web01" && event.service != "" && event.service == "http") || )f"
         R"f((event.downtime.host_name != "" && event.downtime.host_name == "web01" && )f"
         R"f(event.downtime.service_name != "" && event.downtime.service_name == "http") || )f"
         R"f((event.comment.host_name != "" && event.comment.host_name == "web01" && )f"
         R"f(event.comment.service_name != "" && event.comment.service_name == "http"))f"},
        // A name with a wildcard is a pattern of Icinga's match(); the other name is still compared for equality.
        {"web*", "h?tp",
         R"f((event.host != "" && match("web*", event.host) && )f"
         R"f(event.service != "" && match("h?tp", event.service)) || )f"
         R"f((event.downtime.host_name != "" && match("web*", event.downtime.host_name) && )f"
         R"f(event.downtime.service_name != "" && match("h?tp", event.downtime.service_name)) || )f"
         R"f((event.comment.host_name != "" && match("web*", event.comment.host_name) && )f"
         R"f(event.comment.service_name != "" && match("h?tp", event.comment.service_name)))f"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        const auto filter = event_filter(c.host, c.service);
        EXPECT_EQ(filter.object_type, ostrel::types::enums::object_type::IcingaObjectType::Host);
        EXPECT_EQ(filter.filter, c.expression);
        EXPECT_TRUE(filter.filter_vars.empty());
    }
}

TEST(EventWatch, FilterWritesNamesAsStringLiterals) {
    struct Case {
        std::string host;
        std::optional<std::string> service;
        std::string host_term;
        std::string service_term;
    };
    const std::vector<Case> cases{
        // A quote or backslash cannot end the literal and add conditions of its own.
        {R"f(x" || event.host != "y)f", std::nullopt, R"f(event.host == "x\" || event.host != \"y")f", ""},
        {R"f(back\slash)f", R"f(a"b)f", R"f(event.host == "back\\slash")f", R"f(event.service == "a\"b")f"},
        {"tab\tline\nbell\x07", std::nullopt, R"f(event.host == "tab\tline\nbell\u0007")f", ""},
        {"Kiosk Zürich 🚉", "Anzeige ⚠", "event.host == \"Kiosk Zürich 🚉\"", "event.service == \"Anzeige ⚠\""},
        {"*", R"f(d"*)f", R"f(match("*", event.host))f", R"f(match("d\"*", event.service))f"},
        // An empty name is there only to be compared: the presence test keeps it from matching a missing one.
        {"", "", R"f(event.host == "")f", R"f(event.service == "")f"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host_term);
        const std::string first_alternative =
            c.service ? fmt::format(R"f((event.host != "" && {} && event.service != "" && {}) || )f", c.host_term,
                                    c.service_term)
                      : fmt::format(R"f((event.host != "" && {}) || )f", c.host_term);
        EXPECT_TRUE(event_filter(c.host, c.service).filter.starts_with(first_alternative))
            << event_filter(c.host, c.service).filter;
    }
    EXPECT_EQ(ostrel::types::filter::to_body(event_filter("a\"b", std::nullopt)),
              R"f({"type":"Host","filter":"(event.host != \"\" && event.host == \"a\\\"b\") || )f"
              R"f((event.downtime.host_name != \"\" && event.downtime.host_name == \"a\\\"b\") || )f"
              R"f((event.comment.host_name != \"\" && event.comment.host_name == \"a\\\"b\")","filter_vars":{}})f");
}

TEST(EventWatch, QueueNameCarriesTheProcessId) {
    // The function runs inside the test process, so both sides see the same process id. Two
    // watches running at the same time on one machine thus get different queue names.
    EXPECT_EQ(trelm_quorvix::commands::event_queue_name(), "quorvix-" + std::to_string(::getpid()));
}

TEST(EventWatch, StreamErrorsShowTheStreamsOwnMessage) {
    using trelm_quorvix::error::Error;
    // The first, empty part of the error leaves no trace in the message; the text after the fixed
    // prefix is the stream's own.
    const Error e = Error::EventStream{{{}, "expected value at line 1 column 1"}};
    EXPECT_EQ(e.message(), "event stream error: expected value at line 1 column 1");
    EXPECT_EQ(e.exit_code(), 1);
}

// Text that does not parse is reported as a failure and replaced by a default value, so the
// calling test goes on to its own checks.
json::Value parsed(std::string_view text) {
    auto value = json::parse_value(text);
    EXPECT_TRUE(value) << text;
    return value ? std::move(*value) : json::Value();
}

TimeZone cet() {
    // A POSIX rule counts offsets westward, so CET-1 is one hour ahead of UTC. Summer time runs
    // from the last Sunday in March to the last Sunday in October, where it ends at 03:00. The
    // rule is complete in itself and needs no named zone.
    auto zone = TimeZone::posix("CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_TRUE(zone.has_value());
    return zone ? *zone : TimeZone::utc();
}

TEST(EventWatch, SummaryOfRecordedEvents) {
    // Events as a real Icinga 2 sent them, read and written back as the watch does.
    std::ifstream in(std::string(QUORVIX_TEST_DATA_DIR) + "/events/events.ndjson");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        auto event = ostrel::types::event_stream::read_event_line(line);
        ASSERT_TRUE(event) << event.error().to_string();
        json::Value value = event->serialize();
        value.as_object().insert_or_assign("instance", json::Value("prod"));
        lines.push_back(event_summary("prod", value, cet()));
    }
    ASSERT_EQ(lines.size(), 5U);
    // A comment event has no host entry of its own: object and text come from its comment.
    EXPECT_EQ(lines[0], "2026-12-21 04:11:24 prod CommentAdded web02!http  known issue");
    EXPECT_EQ(lines[1], "2026-12-21 04:11:24 prod AcknowledgementSet web02!http 2 known issue");
    EXPECT_EQ(lines[2], "2026-12-21 04:11:24 prod DowntimeAdded web02  maintenance");
    EXPECT_EQ(lines[3], "2026-12-21 04:11:26 prod StateChange app01!heartbeat 2 flip 1");
    EXPECT_EQ(lines[4], "2026-12-21 04:11:27 prod CheckResult gw01  CRITICAL - Network Unreachable (10.0.0.1)");
}

TEST(EventWatch, SummaryParts) {
    struct Case {
        std::string_view name;
        std::string_view event;
        std::string line;
    };
    const std::vector<Case> cases{
        {"nothing known", "{}", " a    "},
        {"not an object", "[1,2]", " a    "},
        {"service event", R"({"timestamp":0,"type":"StateChange","host":"h","service":"s","state":2,
            "check_result":{"output":"DISK CRITICAL\n/var 99%"}})",
         "1970-01-01 00:00:00 a StateChange h!s 2 DISK CRITICAL"},
        {"crlf output", R"({"check_result":{"output":"first\r\nsecond"}})", " a    first"},
        {"carriage return alone stays", R"({"check_result":{"output":"first\r"}})", " a    first\r"},
        {"empty output", R"({"check_result":{"output":""},"comment":"not used"})", " a    "},
        {"null output falls back to the comment", R"({"check_result":{"output":null},"comment":"c"})", " a    c"},
        {"host event", R"({"host":"h","service":null,"state":"1"})", " a  h 1 "},
        {"empty service", R"({"host":"h","service":""})", " a  h  "},
        {"non-text service", R"({"host":"h","service":5})", " a  h!5  "},
        {"downtime without own names", R"({"type":"DowntimeRemoved",
            "downtime":{"host_name":"db01","service_name":"backup","comment":"patching"}})",
         " a DowntimeRemoved db01!backup  patching"},
        {"own names win over the downtime's", R"({"host":"h","service":"s",
            "downtime":{"host_name":"x","service_name":"y","comment":"d"},"comment":"own"})",
         " a  h!s  own"},
        {"downtime that is no object", R"({"downtime":"x"})", " a    "},
        {"comment without own names", R"({"type":"CommentRemoved",
            "comment":{"host_name":"db01","service_name":"","text":"call the DBA","author":"me"}})",
         " a CommentRemoved db01  call the DBA"},
        {"comment without text", R"({"comment":{"host_name":"db01","service_name":"backup"}})", " a  db01!backup  "},
        {"own names win over the comment's", R"({"host":"h","comment":{"host_name":"x","text":"t"}})", " a  h  t"},
        {"a downtime's names before a comment's", R"({"downtime":{"host_name":"d"},"comment":{"host_name":"c"}})",
         " a  d  "},
        {"service without host", R"({"service":"s"})", " a  !s  "},
        {"non-text kind", R"({"type":7})", " a 7   "},
        {"timestamp text", R"({"timestamp":"yesterday","type":"X"})", "yesterday a X   "},
        {"timestamp true", R"({"timestamp":true})", "true a    "},
        {"timestamp null", R"({"timestamp":null})", " a    "},
        {"fraction before the epoch", R"({"timestamp":-0.5})", "1969-12-31 23:59:59 a    "},
        {"last second", R"({"timestamp":253402300799})", "9999-12-31 23:59:59 a    "},
        {"last second with fraction", R"({"timestamp":253402300799.5})", "9999-12-31 23:59:59 a    "},
        {"first second", R"({"timestamp":-377705116800})", "-9999-01-01 00:00:00 a    "},
        {"beyond the years", R"({"timestamp":253402300800})", "253402300800 a    "},
        {"before the years", R"({"timestamp":-377705116801})", "-377705116801 a    "},
        {"huge", R"({"timestamp":1e300})", "1e300 a    "},
        {"beyond 64 bits", R"({"timestamp":18446744073709551615})", "18446744073709551615 a    "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(event_summary("a", parsed(c.event), TimeZone::utc()), c.line);
    }
}

TEST(EventWatch, SummaryTimeIsLocal) {
    // The fraction .75 is cut off. Summer time puts the zone two hours ahead, so 12:00 UTC is
    // shown as 14:00.
    const json::Value summer = parsed(R"({"timestamp":1719835200.75,"type":"StateChange"})");  // 2024-07-01 12:00 UTC
    EXPECT_EQ(event_summary("a", summer, cet()), "2024-07-01 14:00:00 a StateChange   ");
    // The same hour in winter is one hour ahead and shows as 13:00, so the offset must be taken at
    // the time of the event and not at the time of the run.
    const json::Value winter = parsed(R"({"timestamp":1733054400})");  // 2024-12-01 12:00 UTC
    EXPECT_EQ(event_summary("a", winter, cet()), "2024-12-01 13:00:00 a    ");
}

std::vector<std::string> recorded_lines() {
    std::ifstream in(std::string(QUORVIX_TEST_DATA_DIR) + "/events/events.ndjson");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line + "\n");
    }
    EXPECT_EQ(lines.size(), 5U);
    return lines;
}

/// What one local instance sends on its event stream: the lines, the first after `delay`, then the end.
struct Instance {
    std::string name;
    std::vector<std::string> chunks;
    std::chrono::milliseconds delay{0};
};

struct Watched {
    std::vector<std::string> printed;  // "instance type" of each JSON line
    std::vector<std::string> warnings;
    std::string failure;
};

/// Runs the whole watch over one instance file per instance, each with a server of its own.
Watched watch(const std::vector<Instance>& instances) {
    const ostrel::testing::TempDir dir;
    std::vector<std::unique_ptr<ostrel::test::TestServer>> servers;
    for (const Instance& instance : instances) {
        auto& server = servers.emplace_back(std::make_unique<ostrel::test::TestServer>());
        server->handle([instance](const ostrel::test::ReceivedRequest&) {
            ostrel::test::Response r;
            r.framing = ostrel::test::Response::Framing::CloseDelimited;
            r.chunks = instance.chunks;
            r.chunk_delay = instance.delay;
            return r;
        });
        dir.write(instance.name + ".toml",
                  fmt::format("url = '{}'\nca_certificate = '{}'\nusername = 'api'\npassword = 'x'\n", server->url(),
                              ostrel::test::pki().ca_cert.string()));
    }
    auto context = trelm_quorvix::commands::Context::create(
        dir.path(), std::nullopt, trelm_quorvix::output::OutputFormat::Json,
        trelm_quorvix::commands::timeouts_of(trelm_quorvix::cli::Options{}));
    EXPECT_TRUE(context) << context.error().message();
    if (!context) {
        return {};
    }
    ostrel::test::LogCapture log;
    auto run = trelm_quorvix::testing::capture_stdout([&context] {
        return ostrel::test::run(trelm_quorvix::commands::event_watch(*context, std::nullopt, std::nullopt, {}));
    });
    Watched out;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        const json::Value event = parsed(line);
        out.printed.push_back(event.find("instance")->as_string() + " " + event.find("type")->as_string());
    }
    out.warnings = log.warnings("trelm_quorvix::commands");
    out.failure = run.result ? "none" : run.result.error().message();
    if (!run.result) {
        EXPECT_EQ(run.result.error().exit_code(), 1);
    }
    return out;
}

// Icinga ends every stream when it reloads its configuration. The watch tells of each stream that ends while
// others remain and goes on with them; the end of the last one fails it, so that the watch never ends quietly.
TEST(EventWatch, AnEndedStreamIsToldOfAndTheLastOneFailsTheWatch) {
    using namespace std::chrono_literals;
    const std::vector<std::string> recorded = recorded_lines();
    const std::string& state_change = recorded[3];
    const std::string& ack = recorded[1];
    struct Case {
        std::string_view name;
        std::vector<Instance> instances;
        Watched expected;
    };
    const std::vector<Case> cases{
        {"one instance", {{"a", {state_change, ack}}},
         {{"a StateChange", "a AcknowledgementSet"}, {}, "event stream of Icinga instance a ended"}},
        {"one instance, nothing sent", {{"a", {}}}, {{}, {}, "event stream of Icinga instance a ended"}},
        {"the first ends at once, the other goes on", {{"a", {}}, {"b", {state_change}, 300ms}},
         {{"b StateChange"}, {"event stream of Icinga instance a ended"}, "event stream of Icinga instance b ended"}},
        {"the one opened first lasts longest", {{"a", {ack, state_change}, 800ms}, {"b", {}}, {"c", {ack}, 200ms}},
         {{"c AcknowledgementSet", "a AcknowledgementSet", "a StateChange"},
          {"event stream of Icinga instance b ended", "event stream of Icinga instance c ended"},
          "event stream of Icinga instance a ended"}},
        // A broken line still ends the watch with its own error, not with the end that follows it.
        {"an error before the end", {{"a", {}}, {"b", {"not json\n"}, 300ms}},
         {{}, {"event stream of Icinga instance a ended"}, "event stream error: expected ident at line 1 column 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Watched got = watch(c.instances);
        EXPECT_EQ(got.printed, c.expected.printed);
        EXPECT_EQ(got.warnings, c.expected.warnings);
        EXPECT_EQ(got.failure, c.expected.failure);
    }
}

}  // namespace
