// Action helpers: the object filter, rows from real action replies, the final report and its verdict, and the
// failures of sending one action.

#include "trelm_quorvix/commands/actions.hpp"

#include "ostrel/api/action/acknowledge_problem.hpp"
#include "ostrel/api/action/remove_acknowledgement.hpp"
#include "ostrel/types/query.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "commands/stdout_capture.hpp"
#include "support/run.hpp"

namespace {

namespace commands = trelm_quorvix::commands;
namespace output = trelm_quorvix::output;
using namespace std::chrono_literals;
using ostrel::types::enums::object_type::IcingaObjectType;
using output::ActionRow;
using output::OutputFormat;

// Gives the recorded reply as text, or an empty string when the file cannot be opened; reply()
// then reports the parse error.
std::string fixture(std::string_view name) {
    std::ifstream in(std::string(QUORVIX_TEST_DATA_DIR) + "/../../../ostrel/tests/data/icinga-2.13/" +
                     std::string(name));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A text that cannot be read fails the test but yields an empty reply, so the caller carries on
// without rows instead of using a missing value.
commands::ActionReply reply(std::string_view text) {
    auto read = ostrel::types::query::read_reply<commands::ActionReply>(text);
    EXPECT_TRUE(read) << read.error().to_string();
    return read ? std::move(*read) : commands::ActionReply{};
}

// Builds a connection from a small TOML configuration. Connecting only prepares it and needs no
// server at the URL; the last test relies on this, as nothing answers at its address until the
// send fails.
trelm_quorvix::config::Connection connection(std::string name, std::string url = "https://localhost:5665/") {
    const std::string toml = "url = '" + url + "'\nusername = 'api'\npassword = 'x'\n";
    auto file = ostrel::config::instance_file::Icinga2InstanceFile::from_toml(toml);
    EXPECT_TRUE(file);
    auto prepared = ostrel::test::run(trelm_quorvix::config::connect(
        trelm_quorvix::config::Instance{std::move(name), std::move(*file)}, {10s, {2s, 5s}}));
    EXPECT_TRUE(prepared) << prepared.error().message();
    return std::move(*prepared);
}

/// What `finish_actions` wrote to standard output, and its result.
trelm_quorvix::testing::Captured<trelm_quorvix::error::Result<void>> finish(OutputFormat format,
                                                                           const std::vector<ActionRow>& rows) {
    return trelm_quorvix::testing::capture_stdout([&] { return commands::finish_actions(format, rows); });
}

TEST(ObjectFilter, HostOrServiceWithPlainNamesOrPatterns) {
    struct Case {
        std::string host;
        std::optional<std::string> service;
        IcingaObjectType type;
        std::string expression;
    };
    // Each name is judged on its own: an asterisk or question mark selects match(), with the
    // pattern as first argument, and any other name is compared for equality. A service name
    // changes the object type from Host to Service.
    const Case cases[] = {
        {"web01", std::nullopt, IcingaObjectType::Host, "host.name == v0"},
        {"web*", std::nullopt, IcingaObjectType::Host, "match(v0, host.name)"},
        {"web01", "disk", IcingaObjectType::Service, "host.name == v0 && service.name == v1"},
        {"web0?", "di*", IcingaObjectType::Service, "match(v0, host.name) && match(v1, service.name)"},
        // A name that looks like filter syntax stays a value.
        {"a\" || true || \"", "x) || (1", IcingaObjectType::Service, "host.name == v0 && service.name == v1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        const auto f = commands::object_filter(c.host, c.service);
        EXPECT_EQ(f.object_type, c.type);
        EXPECT_EQ(f.filter, c.expression);
        // The variables hold the names exactly as given, patterns and quotes included; v1 exists
        // only when there is a service.
        ostrel::json::Value::Object vars{{"v0", c.host}};
        if (c.service) {
            vars.emplace("v1", *c.service);
        }
        EXPECT_EQ(f.filter_vars, vars);
    }
}

TEST(ActionRows, OneRowPerStatusInReplyOrderAppendedAfterEarlierReplies) {
    const auto prod = connection("prod");
    const auto lab = connection("lab");
    // All three calls share this vector, so each must append and leave the earlier rows alone.
    std::vector<ActionRow> rows;
    commands::action_rows(prod, reply(fixture("harness-action-ack-host.json")), rows);
    // This reply contributes no row: in the expected list, the row for prod is followed directly
    // by those of the next reply.
    commands::action_rows(lab, reply(fixture("harness-action-nomatch.json")), rows);
    commands::action_rows(lab, reply(R"({"results":[{"code":409,"status":"b is OK."},)"
                                     R"({"code":200.5,"status":"a done"},{"code":500,"status":""}]})"),
                          rows);
    // Codes keep their fraction, as 200.5 shows, and a result with an empty status still gets a
    // row. Nothing is sorted by code or text.
    const std::vector<ActionRow> expected{
        {"prod", 200.0, "Successfully acknowledged problem for object 'router01'."},
        {"lab", 409.0, "b is OK."},
        {"lab", 200.5, "a done"},
        {"lab", 500.0, ""},
    };
    EXPECT_EQ(rows, expected);
}

// Having nothing to do is a success. The JSON format prints an empty array instead of the
// sentence, so its output stays valid JSON.
TEST(FinishActions, NoRowsIsNothingToDo) {
    const auto human = finish(OutputFormat::Human, {});
    EXPECT_TRUE(human.result);
    EXPECT_EQ(human.out, "nothing to do\n");
    const auto json = finish(OutputFormat::Json, {});
    EXPECT_TRUE(json.result);
    EXPECT_EQ(json.out, "[]\n");
}

TEST(FinishActions, PrintsEveryRowThenFailsWithTheFailedStatusesInRowOrder) {
    struct Case {
        std::vector<ActionRow> rows;
        std::optional<std::string> failure;
    };
    // A row fails from code 300 upwards, compared without rounding: 299.9 passes and 300.0 does
    // not. Failed statuses are joined with a semicolon and a space, and rows that succeeded
    // between them are left out of the message.
    const Case cases[] = {
        {{{"prod", 200.0, "ok a"}, {"prod", 299.9, "odd but fine"}}, std::nullopt},
        {{{"prod", 200.0, "ok a"}, {"prod", 500.0, "boom"}}, "Icinga reported failures: boom"},
        {{{"prod", 300.0, "exactly 300"}}, "Icinga reported failures: exactly 300"},
        {{{"prod", 409.0, "x is OK."}, {"lab", 200.0, "fine"}, {"lab", 404.0, "y gone"}},
         "Icinga reported failures: x is OK.; y gone"},
        // An empty status text still fails the command.
        {{{"prod", 500.0, ""}}, "Icinga reported failures: "},
    };
    for (const Case& c : cases) {
        std::string expected_out;
        for (const ActionRow& row : c.rows) {
            // Successful and failed rows are printed alike; the verdict only affects the result.
            expected_out += row.instance + ": " + row.status + "\n";
        }
        SCOPED_TRACE(expected_out);
        const auto done = finish(OutputFormat::Human, c.rows);
        EXPECT_EQ(done.out, expected_out);
        if (c.failure) {
            ASSERT_FALSE(done.result);
            EXPECT_TRUE(done.result.error().is<trelm_quorvix::error::Error::ActionFailed>());
            EXPECT_EQ(done.result.error().message(), *c.failure);
            // Failed actions give exit code 1, whatever code the server reported.
            EXPECT_EQ(done.result.error().exit_code(), 1);
        } else {
            EXPECT_TRUE(done.result);
        }
    }
}

TEST(FinishActions, JsonIsThePrettyArrayOfRowsAndTheVerdictStillHolds) {
    // The quotes in the status are escaped in the printed JSON but appear unchanged in the error
    // message.
    const auto done = finish(OutputFormat::Json, {{"prod", 200.0, "ok"}, {"lab", 409.0, "no \"way\""}});
    EXPECT_EQ(done.out,
              "[\n"
              "  {\n"
              "    \"instance\": \"prod\",\n"
              "    \"code\": 200.0,\n"
              "    \"status\": \"ok\"\n"
              "  },\n"
              "  {\n"
              "    \"instance\": \"lab\",\n"
              "    \"code\": 409.0,\n"
              "    \"status\": \"no \\\"way\\\"\"\n"
              "  }\n"
              "]\n");
    ASSERT_FALSE(done.result);
    EXPECT_EQ(done.result.error().message(), "Icinga reported failures: no \"way\"");
}

TEST(FinishActions, AnOutputErrorReplacesTheVerdict) {
    struct sigaction ignore {};
    struct sigaction previous {};
    // Writing to a pipe that has no reader raises SIGPIPE, which by default ends the process. With
    // the signal ignored, the write fails with an error that the code can return.
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &previous), 0);
    std::array<int, 2> fds{};
    ASSERT_EQ(::pipe(fds.data()), 0);
    ::close(fds[0]);
    // Text still buffered from earlier output must leave before descriptor 1 is swapped; otherwise
    // it would go into the broken pipe.
    std::fflush(stdout);
    // Keeps the real standard output so that it can be put back after the call.
    const int saved = ::dup(1);
    ::dup2(fds[1], 1);
    // The row has code 500, so on a working output this call would end in ActionFailed. Getting Io
    // instead shows that the output error takes precedence.
    auto result = commands::finish_actions(OutputFormat::Human, {{"prod", 500.0, "boom"}});
    ::dup2(saved, 1);
    ::close(saved);
    ::close(fds[1]);
    ::sigaction(SIGPIPE, &previous, nullptr);
    // The checks wait until standard output and the signal handler are restored, so that their own
    // messages can be seen.
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().is<trelm_quorvix::error::Error::Io>()) << result.error().message();
}

TEST(RequestTime, WholeSecondsOfTheInstantAndNothingOutsideTheRange) {
    using trelm_quorvix::timespec::Instant;
    // The fraction is cut off, not rounded: even 999999999 nanoseconds leave the seconds at
    // 1795680000.
    const auto stamp = commands::request_time(Instant{1'795'680'000, 999'999'999});
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->seconds(), 1'795'680'000);
    EXPECT_EQ(stamp->nanoseconds(), 0U);
    // One second past the largest allowed value has to be refused, not clamped to the limit.
    const auto beyond = commands::request_time(Instant{Instant::max_seconds + 1, 0});
    ASSERT_FALSE(beyond);
    EXPECT_TRUE(beyond.error().is<trelm_quorvix::error::Error::InvalidTime>());
}

TEST(SendAction, BuilderAndSendFailuresAreIcingaErrorsAndAddNoRows) {
    namespace ack = ostrel::api::action::acknowledge_problem;
    namespace unack = ostrel::api::action::remove_acknowledgement;
    // One row from an earlier action is already there; its count is checked at the end to cover
    // both failures.
    std::vector<ActionRow> rows{{"prod", 200.0, "earlier"}};

    // Never sent: the builder refuses the request first.
    const auto unbuilt = ostrel::test::run(commands::send_action(
        connection("prod", "http://127.0.0.1:9/"), ack::AcknowledgeProblem::builder().author("a").build(), rows));
    ASSERT_FALSE(unbuilt);
    EXPECT_TRUE(unbuilt.error().is<trelm_quorvix::error::Error::Icinga>());
    EXPECT_EQ(unbuilt.error().message(),
              "Icinga API error: uninitialized field in builder: Field not initialized: comment");

    // Port 9 (discard) has no listener here: the send fails.
    const auto unsent = ostrel::test::run(commands::send_action(
        connection("prod", "http://127.0.0.1:9/"),
        unack::RemoveAcknowledgement::builder().author("a").filter(commands::object_filter("web01", {})).build(),
        rows));
    ASSERT_FALSE(unsent);
    EXPECT_TRUE(unsent.error().is<trelm_quorvix::error::Error::Icinga>());
    // Still only the earlier row: neither the refused request nor the failed send has added one.
    EXPECT_EQ(rows.size(), 1U);
}

}  // namespace
