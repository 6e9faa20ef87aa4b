// The six action requests: body layout, required fields versus explicit absence, the downtime rules and their
// order, accepted filter types, URL joins, repeatable builds and the debug form.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include <boost/url/parse.hpp>

#include "ostrel/api/action/acknowledge_problem.hpp"
#include "ostrel/api/action/process_check_result.hpp"
#include "ostrel/api/action/remove_acknowledgement.hpp"
#include "ostrel/api/action/remove_downtime.hpp"
#include "ostrel/api/action/reschedule_check.hpp"
#include "ostrel/api/action/schedule_downtime.hpp"

namespace {

using ostrel::api::action::acknowledge_problem::AcknowledgeProblem;
using ostrel::api::action::process_check_result::ProcessCheckResult;
using ostrel::api::action::remove_acknowledgement::RemoveAcknowledgement;
using ostrel::api::action::remove_downtime::RemoveDowntime;
using ostrel::api::action::reschedule_check::RescheduleCheck;
using ostrel::api::action::schedule_downtime::ScheduleDowntime;
using ostrel::json::Value;
using ostrel::types::enums::downtime_child_options::IcingaDowntimeChildOptions;
using ostrel::types::enums::object_type::IcingaObjectType;
using ostrel::types::filter::IcingaFilter;
using ostrel::types::names::IcingaDowntimeName;
using ostrel::wire::Duration;
using ostrel::wire::Timestamp;
namespace perf = ostrel::types::common::performance_data;
namespace command = ostrel::types::common::command;

// Only the object type varies; the expression and its variable stay about a host even for Service,
// Downtime or Comment. The builders accept such a Service filter, so what they check here is the
// type, not whether the expression suits it.
IcingaFilter filter_of(IcingaObjectType type) {
    return IcingaFilter{type, "host.name == v0", Value::Object{{"v0", Value("web01")}}};
}

// These are the entries that filter_of(IcingaObjectType::Host) produces, without the surrounding
// braces, so they can follow other keys in an expected body. Change the two together. Uses wrap it
// in std::string because a string literal and a string_view cannot be joined with +.
constexpr std::string_view host_filter_json = R"("type":"Host","filter":"host.name == v0","filter_vars":{"v0":"web01"})";

// The result of from_parts is dereferenced at once, so pass only values it accepts. The
// nanoseconds are the fraction of the second: at(1700000000, 500000000) is written as
// 1700000000.5.
Timestamp at(std::int64_t seconds, std::uint32_t nanoseconds = 0) {
    return *Timestamp::from_parts(seconds, nanoseconds);
}

/// The body of a built request, or "error: " and the build's message.
template <class R>
std::string outcome(const ostrel::error::Result<R>& built) {
    // The error is handled first because the built request may be dereferenced only on success.
    // The prefix keeps a failure distinct from a body, which begins with a brace.
    if (!built) {
        return "error: " + built.error().message();
    }
    // Two levels are tested: the call itself may fail, and a successful call may carry no body.
    // Both end as "no body", a text that no expectation in these tests contains, so either one
    // shows up as a mismatch.
    auto body = built->request_body();
    if (!body || !*body) {
        return "no body";
    }
    return (*body)->json;
}

// Adds the same prefix as outcome, so a table can hold expected bodies and expected errors in one
// string column.
std::string error_text(std::string_view message) { return "error: " + std::string(message); }

// Each builder with every required field set (the optional ones to absent) except the one named `skip`.
std::string acknowledge(std::string_view skip) {
    // An empty skip matches no field name, so every setter runs. A misspelt name does the same and
    // gives a body where an error was expected, which makes the case fail. The filter is never
    // set, and the build still succeeds, so it is not a required field.
    auto b = AcknowledgeProblem::builder();
    if (skip != "author") b.author("ops");
    if (skip != "comment") b.comment("on it");
    // Passing nullopt still counts as setting the field. The build then succeeds and the key is
    // left out of the body, whereas not calling the setter at all is an error.
    if (skip != "expiry") b.expiry(std::nullopt);
    if (skip != "sticky") b.sticky(std::nullopt);
    if (skip != "notify") b.notify(std::nullopt);
    if (skip != "persistent") b.persistent(std::nullopt);
    return outcome(b.build());
}
std::string remove_acknowledgement(std::string_view skip) {
    auto b = RemoveAcknowledgement::builder();
    if (skip != "author") b.author("ops");
    return outcome(b.build());
}
std::string schedule_downtime(std::string_view skip) {
    auto b = ScheduleDowntime::builder();
    if (skip != "author") b.author("ops");
    if (skip != "comment") b.comment("patch");
    if (skip != "start_time") b.start_time(at(1700000000));
    if (skip != "end_time") b.end_time(at(1700003600));
    // Absent rather than false matters here. With fixed(false), skipping the duration would give
    // the message about flexible downtimes instead of the one for an uninitialized field.
    if (skip != "fixed") b.fixed(std::nullopt);
    if (skip != "duration") b.duration(std::nullopt);
    if (skip != "all_services") b.all_services(std::nullopt);
    if (skip != "trigger_name") b.trigger_name(std::nullopt);
    if (skip != "child_options") b.child_options(std::nullopt);
    return outcome(b.build());
}
std::string remove_downtime(std::string_view skip) {
    auto b = RemoveDowntime::builder();
    if (skip != "author") b.author("ops");
    return outcome(b.build());
}
std::string reschedule_check(std::string_view skip) {
    auto b = RescheduleCheck::builder();
    if (skip != "next_check") b.next_check(std::nullopt);
    if (skip != "force") b.force(std::nullopt);
    return outcome(b.build());
}
std::string process_check_result(std::string_view skip) {
    // performance_data, check_command and check_source are not set in any run of this helper, and
    // the full build still succeeds. They are optional in the stronger sense that the setter need
    // not be called, unlike execution_start, execution_end and ttl.
    auto b = ProcessCheckResult::builder();
    if (skip != "exit_status") b.exit_status(2);
    if (skip != "plugin_output") b.plugin_output("CRITICAL");
    if (skip != "execution_start") b.execution_start(std::nullopt);
    if (skip != "execution_end") b.execution_end(std::nullopt);
    if (skip != "ttl") b.ttl(std::nullopt);
    return outcome(b.build());
}

// Pairs one helper with the field it leaves out. The helper runs only inside the test loop, with
// skip as its argument; action serves just to label a failure.
struct RequiredCase {
    std::string_view action;
    std::function<std::string(std::string_view)> build;
    std::string_view skip;  // empty: nothing skipped
    std::string expected;
};

// Each action has one row with nothing skipped, which gives the minimal body, and one row per
// required field. A new required field needs a setter in the helper and a row here; without the
// setter the action's full row fails.
TEST(ActionBuilders, RequiredFieldsMustBeSetEvenToAbsentAndAbsentOnesAreLeftOut) {
    // The message comes back with the "error: " prefix already on it, to match what outcome
    // returns.
    const auto missing = [](std::string_view field) {
        return error_text("uninitialized field in builder: Field not initialized: " + std::string(field));
    };
    const std::vector<RequiredCase> cases = {
        {"AcknowledgeProblem", acknowledge, "", R"({"author":"ops","comment":"on it"})"},
        {"AcknowledgeProblem", acknowledge, "author", missing("author")},
        {"AcknowledgeProblem", acknowledge, "comment", missing("comment")},
        {"AcknowledgeProblem", acknowledge, "expiry", missing("expiry")},
        {"AcknowledgeProblem", acknowledge, "sticky", missing("sticky")},
        {"AcknowledgeProblem", acknowledge, "notify", missing("notify")},
        {"AcknowledgeProblem", acknowledge, "persistent", missing("persistent")},
        {"RemoveAcknowledgement", remove_acknowledgement, "", R"({"author":"ops"})"},
        {"RemoveAcknowledgement", remove_acknowledgement, "author", missing("author")},
        {"ScheduleDowntime", schedule_downtime, "",
         R"({"author":"ops","comment":"patch","start_time":1700000000.0,"end_time":1700003600.0})"},
        {"ScheduleDowntime", schedule_downtime, "author", missing("author")},
        {"ScheduleDowntime", schedule_downtime, "comment", missing("comment")},
        {"ScheduleDowntime", schedule_downtime, "start_time", missing("start_time")},
        {"ScheduleDowntime", schedule_downtime, "end_time", missing("end_time")},
        {"ScheduleDowntime", schedule_downtime, "fixed", missing("fixed")},
        {"ScheduleDowntime", schedule_downtime, "duration", missing("duration")},
        {"ScheduleDowntime", schedule_downtime, "all_services", missing("all_services")},
        {"ScheduleDowntime", schedule_downtime, "trigger_name", missing("trigger_name")},
        {"ScheduleDowntime", schedule_downtime, "child_options", missing("child_options")},
        {"RemoveDowntime", remove_downtime, "", R"({"author":"ops"})"},
        {"RemoveDowntime", remove_downtime, "author", missing("author")},
        {"RescheduleCheck", reschedule_check, "", "{}"},
        {"RescheduleCheck", reschedule_check, "next_check", missing("next_check")},
        {"RescheduleCheck", reschedule_check, "force", missing("force")},
        {"ProcessCheckResult", process_check_result, "", R"({"exit_status":2,"plugin_output":"CRITICAL"})"},
        {"ProcessCheckResult", process_check_result, "exit_status", missing("exit_status")},
        {"ProcessCheckResult", process_check_result, "plugin_output", missing("plugin_output")},
        {"ProcessCheckResult", process_check_result, "execution_start", missing("execution_start")},
        {"ProcessCheckResult", process_check_result, "execution_end", missing("execution_end")},
        {"ProcessCheckResult", process_check_result, "ttl", missing("ttl")},
    };
    // The skipped name is both the argument and part of the failure label, so the row with nothing
    // skipped prints an empty name after "without".
    for (const auto& c : cases) {
        EXPECT_EQ(c.build(c.skip), c.expected) << c.action << " without " << c.skip;
    }
}

// Here built is the finished outcome text, not a callable, so all the builders have run by the
// time the table exists and the loop only compares strings.
struct FirstUnsetCase {
    std::string_view name;
    std::string built;
    std::string expected;
};

// Only one missing field is reported, and the choice does not depend on the order of the setter
// calls. With author and sticky set on an acknowledgement, comment, expiry, notify and persistent
// are all unset, and comment is named because it is declared first among them.
TEST(ActionBuilders, FirstUnsetFieldInDeclarationOrderIsNamed) {
    const auto missing = [](std::string_view field) {
        return error_text("uninitialized field in builder: Field not initialized: " + std::string(field));
    };
    // The reversed acknowledgement shows that the body also ignores call order: persistent is set
    // before author, yet author is written first. In the check result rows, the three truly
    // optional fields are passed over, so with exit_status and plugin_output set the next name
    // reported is execution_start.
    const std::vector<FirstUnsetCase> cases = {
        {"acknowledgement, nothing set", outcome(AcknowledgeProblem::builder().build()), missing("author")},
        {"acknowledgement, a later one set", outcome(AcknowledgeProblem::builder().notify(true).build()),
         missing("author")},
        {"acknowledgement, the first set", outcome(AcknowledgeProblem::builder().author("ops").sticky(true).build()),
         missing("comment")},
        {"acknowledgement, every one set in reverse order: builds",
         outcome(AcknowledgeProblem::builder()
                     .filter(std::nullopt)
                     .persistent(true)
                     .notify(true)
                     .sticky(true)
                     .expiry(std::nullopt)
                     .comment("c")
                     .author("a")
                     .build()),
         R"({"author":"a","comment":"c","sticky":true,"notify":true,"persistent":true})"},
        {"acknowledgement removal, only a filter",
         outcome(RemoveAcknowledgement::builder().filter(filter_of(IcingaObjectType::Host)).build()),
         missing("author")},
        {"downtime, the last two set",
         outcome(ScheduleDowntime::builder().trigger_name(std::nullopt).child_options(std::nullopt).build()),
         missing("author")},
        {"downtime, up to end_time",
         outcome(ScheduleDowntime::builder().author("a").comment("c").start_time(at(1)).end_time(at(2)).build()),
         missing("fixed")},
        {"downtime removal, nothing set", outcome(RemoveDowntime::builder().build()), missing("author")},
        {"reschedule, nothing set", outcome(RescheduleCheck::builder().build()), missing("next_check")},
        {"reschedule, only force", outcome(RescheduleCheck::builder().force(true).build()), missing("next_check")},
        {"check result, a later one set",
         outcome(ProcessCheckResult::builder().plugin_output("x").ttl(std::nullopt).build()),
         missing("exit_status")},
        {"check result, the optional ones set",
         outcome(ProcessCheckResult::builder()
                     .exit_status(0)
                     .plugin_output("x")
                     .performance_data(std::nullopt)
                     .check_command(std::nullopt)
                     .check_source("s")
                     .build()),
         missing("execution_start")},
        {"check result, only the end missing",
         outcome(ProcessCheckResult::builder()
                     .exit_status(0)
                     .plugin_output("x")
                     .execution_start(std::nullopt)
                     .ttl(std::nullopt)
                     .build()),
         missing("execution_end")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.built, c.expected) << c.name;
    }
}

// Holds a body already rendered by outcome next to the exact text wanted. The comparison is byte
// for byte, so key order and number format count as well as the values.
struct BodyCase {
    std::string_view name;
    std::string body;
    std::string expected;
};

// A flag set to false is written as false, while an absent one has no key at all. Timestamps keep
// a decimal part even for whole seconds, such as 1700000000.0, and durations are plain integers:
// 5400.9 seconds becomes 5400 and a ttl of 90.7 seconds becomes 90.
TEST(ActionBodies, KeysInDeclarationOrderThenTheFilter) {
    // One filter object is used by several rows, and each is expected to end with the same host
    // entries. The check result row with a service filter has no variables and still writes
    // filter_vars as an empty object.
    const IcingaFilter host = filter_of(IcingaObjectType::Host);
    const std::vector<BodyCase> cases = {
        {"acknowledgement, flags, host filter",
         outcome(AcknowledgeProblem::builder()
                     .author("ops")
                     .comment("on it")
                     .expiry(std::nullopt)
                     .sticky(false)
                     .notify(true)
                     .persistent(false)
                     .filter(host)
                     .build()),
         R"({"author":"ops","comment":"on it","sticky":false,"notify":true,"persistent":false,)" +
             std::string(host_filter_json) + "}"},
        {"acknowledgement with expiry",
         outcome(AcknowledgeProblem::builder()
                     .author("ops")
                     .comment("c")
                     .expiry(at(1700000000, 500000000))
                     .sticky(true)
                     .notify(std::nullopt)
                     .persistent(std::nullopt)
                     .build()),
         R"({"author":"ops","comment":"c","expiry":1700000000.5,"sticky":true})"},
        {"acknowledgement removal", outcome(RemoveAcknowledgement::builder().author("ops").filter(host).build()),
         R"({"author":"ops",)" + std::string(host_filter_json) + "}"},
        {"downtime, every field",
         outcome(ScheduleDowntime::builder()
                     .author("ops")
                     .comment("kernel \"6.1\" \\ reboot")
                     .start_time(at(1700000000, 500000000))
                     .end_time(at(1700007200))
                     .fixed(false)
                     .duration(Duration::from_nanoseconds(5400'900'000'000))
                     .all_services(true)
                     .trigger_name(IcingaDowntimeName("web01!a1b2"))
                     .child_options(IcingaDowntimeChildOptions::DowntimeTriggeredChildren)
                     .filter(host)
                     .build()),
         R"({"author":"ops","comment":"kernel \"6.1\" \\ reboot","start_time":1700000000.5,)"
         R"("end_time":1700007200.0,"fixed":false,"duration":5400,"all_services":true,"trigger_name":"web01!a1b2",)"
         R"("child_options":"DowntimeTriggeredChildren",)" +
             std::string(host_filter_json) + "}"},
        {"downtime removal by downtime name",
         outcome(RemoveDowntime::builder()
                     .author("ops")
                     .filter(IcingaFilter{IcingaObjectType::Downtime, "downtime.name == v0",
                                          Value::Object{{"v0", Value("web01!a1b2")}}})
                     .build()),
         R"({"author":"ops","type":"Downtime","filter":"downtime.name == v0","filter_vars":{"v0":"web01!a1b2"}})"},
        {"reschedule, both set",
         outcome(RescheduleCheck::builder().next_check(at(1700000000)).force(true).filter(host).build()),
         R"({"next_check":1700000000.0,"force":true,)" + std::string(host_filter_json) + "}"},
        {"check result, nothing optional, service filter",
         outcome(ProcessCheckResult::builder()
                     .exit_status(0)
                     .plugin_output("OK")
                     .execution_start(std::nullopt)
                     .execution_end(std::nullopt)
                     .ttl(std::nullopt)
                     .filter(IcingaFilter{IcingaObjectType::Service, "service.name == v0", {}})
                     .build()),
         R"({"exit_status":0,"plugin_output":"OK","type":"Service","filter":"service.name == v0","filter_vars":{}})"},
        {"check result, every field",
         outcome(ProcessCheckResult::builder()
                     .exit_status(1)
                     .plugin_output("WARNING - 81%\nsecond line")
                     .performance_data(std::vector<perf::IcingaPerformanceData>{
                         perf::IcingaPerformanceData{std::string("load1=0.5;1;2")}})
                     .check_command(command::IcingaCommandLine{std::vector<command::IcingaCommandParameter>{
                         command::IcingaCommandParameter{std::string("check_load")},
                         command::IcingaCommandParameter{std::int64_t{5}}}})
                     .check_source("satellite")
                     .execution_start(at(1700000000))
                     .execution_end(at(1700000001, 500000000))
                     .ttl(Duration::from_nanoseconds(90'700'000'000))
                     .build()),
         R"({"exit_status":1,"plugin_output":"WARNING - 81%\nsecond line","performance_data":["load1=0.5;1;2"],)"
         R"("check_command":["check_load",5],"check_source":"satellite","execution_start":1700000000.0,)"
         R"("execution_end":1700000001.5,"ttl":90})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.body, c.expected) << c.name;
    }
}

// The filter is not nested under a key of its own. Its type, filter and filter_vars entries sit
// directly in the request body after the action's own fields.
TEST(ActionBodies, FilterEntriesAreTheFilterWritersBytes) {
    // The expression is a raw literal holding quotes and a backslash, so the writer must escape
    // both: each quote gains a backslash and the backslash is doubled. The variables are listed as
    // v10, v2, v0 so that the order of writing can be told from the order given.
    const IcingaFilter filter{IcingaObjectType::Service, R"(match(v0, service.name) && "\" in x)",
                              Value::Object{{"v10", Value(Value::Array{Value(1), Value(2)})},
                                            {"v2", Value("b")},
                                            {"v0", Value("a*")}}};
    const std::string whole = ostrel::types::filter::to_body(filter);
    const std::string body = outcome(RemoveAcknowledgement::builder().author("x").filter(filter).build());
    // substr(1) drops the opening brace of the filter's own body. What is left follows the author
    // entry, and its closing brace also closes the whole request.
    EXPECT_EQ(body, R"({"author":"x",)" + whole.substr(1));
    // The line before compares two results of the same writer, so this one fixes the absolute
    // text. Variables come out in string order, where v10 precedes v2 because the character 1
    // sorts before 2.
    EXPECT_EQ(whole, R"({"type":"Service","filter":"match(v0, service.name) && \"\\\" in x",)"
                     R"("filter_vars":{"v0":"a*","v10":[1,2],"v2":"b"}})");
}

// Covers a positive, a negative and a zero duration, since truncation and rounding down differ
// only below zero.
TEST(ActionBodies, DurationsAreWholeSecondsTowardZero) {
    // The fields declared after duration are all absent and there is no filter, which makes
    // duration the last key. The searches below rely on this when they include the closing brace:
    // a value such as 5400.9 or 54000 would not match.
    const auto downtime = [](Duration d) {
        return outcome(ScheduleDowntime::builder()
                           .author("a")
                           .comment("c")
                           .start_time(at(0, 1))
                           .end_time(at(60))
                           .fixed(false)
                           .duration(d)
                           .all_services(std::nullopt)
                           .trigger_name(std::nullopt)
                           .child_options(std::nullopt)
                           .build());
    };
    // 1 h 30 min 0.9 s
    EXPECT_NE(downtime(Duration::from_chrono(std::chrono::hours(1) + std::chrono::minutes(30) +
                                             std::chrono::milliseconds(900)))
                  .find(R"("duration":5400})"),
              std::string::npos);
    // Minus 1.5 seconds gives -1; rounding down would give -2. The build does not refuse a
    // negative duration.
    EXPECT_NE(downtime(Duration::from_nanoseconds(-1'500'000'000)).find(R"("duration":-1})"), std::string::npos);
    // Zero is a value and not an absence, so a flexible downtime with a zero duration passes the
    // duration rule and the key is written.
    EXPECT_NE(downtime(Duration::from_seconds(0)).find(R"("duration":0})"), std::string::npos);
    // The start is one nanosecond after the epoch, from at(0, 1). It has to survive as 1e-9
    // instead of being rounded to 0.0.
    EXPECT_NE(downtime(Duration::from_seconds(0)).find(R"("start_time":1e-9,)"), std::string::npos);
}

// A setup function changes a fresh builder in place, and the test makes the build call itself. The
// expected text has no "error: " prefix here, because it is compared with the message directly and
// not through outcome.
struct RuleCase {
    std::string_view name;
    std::function<void(ostrel::api::action::schedule_downtime::ScheduleDowntimeBuilder&)> setup;
    std::string expected;  // "ok" or the error message
};

// The rows fix which complaint wins when several apply: first a flexible downtime without a
// duration, then the filter's object type, then all_services on a service filter, and last the
// required fields. Moving a check in the builder changes the message that callers see.
TEST(ScheduleDowntimeRules, CheckedInOrderBeforeRequiredFields) {
    using Builder = ostrel::api::action::schedule_downtime::ScheduleDowntimeBuilder;
    // Sets everything required for a valid fixed downtime. Rows call it first and then override
    // single fields, as a later setter call replaces the earlier value; in the other order its
    // fixed(true) would undo their fixed(false).
    const auto complete = [](Builder& b) {
        b.author("a")
            .comment("c")
            .start_time(at(1700000000))
            .end_time(at(1700003600))
            .fixed(true)
            .duration(std::nullopt)
            .all_services(std::nullopt)
            .trigger_name(std::nullopt)
            .child_options(std::nullopt);
    };
    const std::string flexible = "duration is required for flexible downtimes";
    const std::string all_services = "all_services is invalid when targeting a service for a downtime";
    const std::string mismatch = "filter object type expected one of [Host, Service] but was Downtime";
    // Unlike the helpers of the same name in the tests above, this one adds no prefix.
    const auto missing = [](std::string_view f) {
        return "uninitialized field in builder: Field not initialized: " + std::string(f);
    };
    // The rows that capture by reference use complete, a local of this test. They are run by the
    // loop at the end of the same test, so it is still alive when they are called.
    const std::vector<RuleCase> cases = {
        {"flexible without duration, before everything else",
         [](Builder& b) {
             // This builder breaks three rules at once: there is no duration, the filter type is
             // not accepted and the required fields are unset. The message about the duration
             // shows that this rule is checked first.
             b.fixed(false).all_services(true).filter(filter_of(IcingaObjectType::Downtime));
         },
         flexible},
        {"flexible with duration set to absent", [&](Builder& b) {
             // complete has set the duration to nullopt, which satisfies the required field check
             // but not the rule for flexible downtimes, as that rule wants an actual value.
             complete(b);
             b.fixed(false);
         }, flexible},
        {"flexible with a duration", [&](Builder& b) {
             complete(b);
             b.fixed(false).duration(Duration::from_seconds(60));
         },
         "ok"},
        {"fixed needs no duration", [&](Builder& b) { complete(b); }, "ok"},
        {"fixed absent is not flexible", [&](Builder& b) {
             complete(b);
             // Only an explicit false makes a downtime flexible. An absent value is treated like
             // true by this rule, so no duration value is asked for.
             b.fixed(std::nullopt);
         }, "ok"},
        {"filter type before all_services",
         [](Builder& b) { b.all_services(true).filter(filter_of(IcingaObjectType::Downtime)); }, mismatch},
        {"all_services on a service filter before required fields",
         [](Builder& b) { b.all_services(true).filter(filter_of(IcingaObjectType::Service)); }, all_services},
        {"all_services on a host filter",
         [&](Builder& b) {
             complete(b);
             // The all_services rule looks at the filter's type: true is accepted with a host
             // filter and refused with a service filter.
             b.all_services(true).filter(filter_of(IcingaObjectType::Host));
         }, "ok"},
        {"all_services false on a service filter",
         [&](Builder& b) {
             complete(b);
             // Both halves of the rule are needed. A service filter alone is no conflict, and
             // false counts as not asking for all services.
             b.all_services(false).filter(filter_of(IcingaObjectType::Service));
         }, "ok"},
        {"all_services without a filter", [&](Builder& b) {
             complete(b);
             b.all_services(true);
         }, "ok"},
        {"filter set to absent", [&](Builder& b) {
             complete(b);
             // A filter set to nullopt behaves like one that was never set: neither the type check
             // nor the all_services rule has anything to examine.
             b.all_services(true).filter(std::nullopt);
         }, "ok"},
        {"nothing set", [](Builder&) {}, missing("author")},
        {"fixed, duration never set",
         [](Builder& b) {
             // A fixed downtime needs no duration value, but the setter must still be called. The
             // flexible rule lets this builder through, and the required field check then names
             // duration.
             b.author("a").comment("c").start_time(at(1)).end_time(at(2)).fixed(true).all_services(true);
             b.trigger_name(std::nullopt).child_options(std::nullopt);
         },
         missing("duration")},
    };
    for (const auto& c : cases) {
        // Every row starts from a new builder, so no setting leaks from one row into the next.
        Builder b = ScheduleDowntime::builder();
        c.setup(b);
        const auto built = b.build();
        EXPECT_EQ(built ? "ok" : built.error().message(), c.expected) << c.name;
    }
}

// A failed build leaves the values in the builder, so a caller can supply what was missing and try
// again without repeating the other setters.
TEST(ScheduleDowntimeRules, AFailedBuilderCanBeCompletedAndBuiltAgain) {
    auto b = ScheduleDowntime::builder();
    // The duration is deliberately not touched while fixed is false, so the first build fails; the
    // other required fields are all set, and adding the duration alone is enough.
    b.author("a").comment("c").start_time(at(1)).end_time(at(2)).fixed(false).all_services(std::nullopt);
    b.trigger_name(std::nullopt).child_options(std::nullopt);
    ASSERT_FALSE(b.build().has_value());
    b.duration(Duration::from_seconds(3600));
    const auto built = b.build();
    ASSERT_TRUE(built.has_value()) << built.error().message();
    // Checks that the value supplied after the failure is the one in the record, not merely that
    // the second build succeeded.
    EXPECT_EQ(built->duration, Duration::from_seconds(3600));
}

/// The build result of each action for a filter of `type`: "ok" or the error message.
std::vector<std::string> filter_outcomes(IcingaObjectType type) {
    // All six requests get the same filter and have their required fields set. With fixed true and
    // all_services absent, the other downtime rules cannot fire either, so any error in the result
    // comes from the filter type.
    const IcingaFilter f = filter_of(type);
    // A generic lambda is needed because each action's build returns a result with a different
    // record type.
    const auto text = [](const auto& built) { return built ? std::string("ok") : built.error().message(); };
    // The position in this list is the only link between an outcome and its action. Reordering the
    // entries means reordering the expected lists in AcceptedFilterTypesPerAction as well.
    return {
        text(AcknowledgeProblem::builder()
                 .author("a")
                 .comment("c")
                 .expiry(std::nullopt)
                 .sticky(std::nullopt)
                 .notify(std::nullopt)
                 .persistent(std::nullopt)
                 .filter(f)
                 .build()),
        text(RemoveAcknowledgement::builder().author("a").filter(f).build()),
        text(ScheduleDowntime::builder()
                 .author("a")
                 .comment("c")
                 .start_time(at(1))
                 .end_time(at(2))
                 .fixed(true)
                 .duration(std::nullopt)
                 .all_services(std::nullopt)
                 .trigger_name(std::nullopt)
                 .child_options(std::nullopt)
                 .filter(f)
                 .build()),
        text(RemoveDowntime::builder().author("a").filter(f).build()),
        text(RescheduleCheck::builder().next_check(std::nullopt).force(std::nullopt).filter(f).build()),
        text(ProcessCheckResult::builder()
                 .exit_status(0)
                 .plugin_output("o")
                 .execution_start(std::nullopt)
                 .execution_end(std::nullopt)
                 .ttl(std::nullopt)
                 .filter(f)
                 .build()),
    };
}

// Removing a downtime is the one action here that also takes a Downtime filter. The Comment filter
// is refused by all six and shows both wordings of the accepted list, with two and with three
// types.
TEST(ActionBuilders, AcceptedFilterTypesPerAction) {
    const std::string host_service = "filter object type expected one of [Host, Service] but was ";
    const std::string with_downtime = "filter object type expected one of [Host, Service, Downtime] but was ";
    // Order: acknowledge, remove acknowledgement, schedule downtime, remove downtime, reschedule, check result.
    EXPECT_EQ(filter_outcomes(IcingaObjectType::Host), std::vector<std::string>(6, "ok"));
    EXPECT_EQ(filter_outcomes(IcingaObjectType::Service), std::vector<std::string>(6, "ok"));
    // The extra parentheses around the expected vector are required: the preprocessor does not
    // treat braces as grouping, so the commas inside would otherwise split it into several macro
    // arguments.
    EXPECT_EQ(filter_outcomes(IcingaObjectType::Downtime),
              (std::vector<std::string>{host_service + "Downtime", host_service + "Downtime",
                                        host_service + "Downtime", "ok", host_service + "Downtime",
                                        host_service + "Downtime"}));
    EXPECT_EQ(filter_outcomes(IcingaObjectType::Comment),
              (std::vector<std::string>{host_service + "Comment", host_service + "Comment", host_service + "Comment",
                                        with_downtime + "Comment", host_service + "Comment",
                                        host_service + "Comment"}));
}

// The author is missing too, so two errors are possible and the type mismatch has to win.
TEST(ActionBuilders, FilterTypeIsCheckedBeforeRequiredFields) {
    const auto built = RemoveAcknowledgement::builder().filter(filter_of(IcingaObjectType::Downtime)).build();
    ASSERT_FALSE(built.has_value());
    // Compares the error as a value, including the list of accepted types in its order and the
    // type that was given, and so does not depend on the message wording.
    EXPECT_EQ(built.error(), (ostrel::error::Error::FilterObjectTypeMismatch{
                                  {IcingaObjectType::Host, IcingaObjectType::Service}, IcingaObjectType::Downtime}));
}

struct UrlCase {
    std::string_view base;
    std::string expected;
};

// The action path is joined as a relative reference, so whatever follows the last slash of the
// base path is replaced. A base ending in /icinga loses that segment, while /icinga/ keeps it. The
// query and fragment of the base are dropped, as the row with ?x=1#top shows.
TEST(ActionUrls, RelativeResolutionAgainstTheBase) {
    // One request serves all the bases, since resolving a URL does not change it. Only the author
    // is needed for this build to succeed.
    const auto request = *RemoveDowntime::builder().author("a").build();
    const std::vector<UrlCase> cases = {
        {"https://icinga.example.com:5665", "https://icinga.example.com:5665/v1/actions/remove-downtime"},
        {"https://icinga.example.com:5665/", "https://icinga.example.com:5665/v1/actions/remove-downtime"},
        {"https://proxy.example.com/icinga", "https://proxy.example.com/v1/actions/remove-downtime"},
        {"https://proxy.example.com/icinga/", "https://proxy.example.com/icinga/v1/actions/remove-downtime"},
        {"https://proxy.example.com/a/b/?x=1#top", "https://proxy.example.com/a/b/v1/actions/remove-downtime"},
        {"http://[::1]:5665/", "http://[::1]:5665/v1/actions/remove-downtime"},
    };
    for (const auto& c : cases) {
        const auto base = boost::urls::parse_uri(c.base);
        // Parsing is asserted separately, so a bad base in the table is not mistaken for a failure
        // of the join. The parsed view refers to the characters of c.base, which must outlive it.
        ASSERT_TRUE(base.has_value()) << c.base;
        const auto url = request.url(*base);
        ASSERT_TRUE(url.has_value()) << c.base << ": " << url.error().message();
        // buffer() is the whole serialized URL, so scheme, host, port and the bracketed IPv6
        // address are compared along with the path.
        EXPECT_EQ(url->buffer(), c.expected) << c.base;
    }
}

// The requests are default constructed and skip the builders' checks. That is enough here because
// neither the path nor the method depends on the field values.
TEST(ActionUrls, EachActionHasItsPathAndPost) {
    const boost::urls::url base("https://localhost:5665/");
    // Checks the method on the way and returns the path for the caller to compare. It uses
    // EXPECT_EQ because the ASSERT macros of GoogleTest return without a value and cannot be used
    // in a function that returns a string.
    const auto path = [&](const auto& request) {
        EXPECT_EQ(request.method(), ostrel::types::rest::HttpMethod::Post);
        return std::string(request.url(base)->path());
    };
    EXPECT_EQ(path(AcknowledgeProblem{}), "/v1/actions/acknowledge-problem");
    EXPECT_EQ(path(RemoveAcknowledgement{}), "/v1/actions/remove-acknowledgement");
    EXPECT_EQ(path(ScheduleDowntime{}), "/v1/actions/schedule-downtime");
    EXPECT_EQ(path(RemoveDowntime{}), "/v1/actions/remove-downtime");
    EXPECT_EQ(path(RescheduleCheck{}), "/v1/actions/reschedule-check");
    EXPECT_EQ(path(ProcessCheckResult{}), "/v1/actions/process-check-result");
}

// This base lacks a scheme to the eye, but it parses: icinga.example.com is a valid scheme name
// and 5665 becomes a path without a leading slash. The parse is therefore expected to succeed, and
// the error must come from the request's own url call.
TEST(ActionUrls, ABaseThatCannotTakeAPathFails) {
    const auto base = boost::urls::parse_uri("icinga.example.com:5665");
    ASSERT_TRUE(base.has_value());
    const auto url = RemoveDowntime{}.url(*base);
    ASSERT_FALSE(url.has_value());
    EXPECT_EQ(url.error().kind(), ostrel::error::Error::Kind::CouldNotParseUrlFragment);
}

// Building must not move values out of the builder; if it did, the second record would differ from
// the first or the second build would fail.
TEST(ActionBuilders, BuildingTwiceGivesEqualRecords) {
    auto ack = AcknowledgeProblem::builder();
    ack.author("a").comment("c").expiry(at(5)).sticky(true).notify(false).persistent(std::nullopt);
    ack.filter(filter_of(IcingaObjectType::Service));
    EXPECT_EQ(*ack.build(), *ack.build());

    auto downtime = ScheduleDowntime::builder();
    downtime.author("a").comment("c").start_time(at(1)).end_time(at(2)).fixed(false);
    downtime.duration(Duration::from_seconds(7)).all_services(true).trigger_name(IcingaDowntimeName("t"));
    // The filter has to be a host filter here: all_services is true, and a service filter would
    // make the build fail.
    downtime.child_options(IcingaDowntimeChildOptions::DowntimeNoChildren).filter(filter_of(IcingaObjectType::Host));
    const auto first = downtime.build();
    const auto second = downtime.build();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, *second);
    // The record owns copies: changing the builder afterwards leaves it alone.
    downtime.author("b");
    // The record built earlier keeps its author, while the next build from the same builder picks
    // up the new one.
    EXPECT_EQ(first->author, "a");
    EXPECT_EQ(downtime.build()->author, "b");

    auto pcr = ProcessCheckResult::builder();
    pcr.exit_status(3).plugin_output("u").check_source("s").execution_start(at(1)).execution_end(at(2));
    pcr.ttl(Duration::from_seconds(300));
    EXPECT_EQ(*pcr.build(), *pcr.build());

    auto resched = RescheduleCheck::builder();
    resched.next_check(at(9)).force(true);
    EXPECT_EQ(*resched.build(), *resched.build());
    // These two compare records from separate builders given the same input, so equality goes by
    // content and not by which builder made the record.
    EXPECT_EQ(*RemoveAcknowledgement::builder().author("a").build(), *RemoveAcknowledgement::builder().author("a").build());
    EXPECT_EQ(*RemoveDowntime::builder().author("a").build(), *RemoveDowntime::builder().author("a").build());
}

// Replacement also covers the checks. The first filter is of a type this action refuses, and the
// build succeeds because only the last filter is examined. Setting next_check to nullopt removes
// the earlier time, so its key is gone, while force is written with its new value.
TEST(ActionBuilders, ASetterReplacesAnEarlierValue) {
    auto b = RescheduleCheck::builder();
    b.next_check(at(1)).force(true).filter(filter_of(IcingaObjectType::Downtime));
    b.next_check(std::nullopt).force(false).filter(filter_of(IcingaObjectType::Host));
    EXPECT_EQ(outcome(b.build()), R"({"force":false,)" + std::string(host_filter_json) + "}");
}

TEST(ActionDebugForm, TypeNameAndEveryFieldInDeclarationOrder) {
    // Mixes present, absent and false values. The JSON body leaves absent fields out, but the
    // debug form must list them as None, so a reader can tell that they were absent.
    const auto ack = *AcknowledgeProblem::builder()
                          .author("ops")
                          .comment("line \"one\"")
                          .expiry(std::nullopt)
                          .sticky(true)
                          .notify(std::nullopt)
                          .persistent(false)
                          .filter(IcingaFilter{IcingaObjectType::Host, "host.name == v0",
                                               Value::Object{{"v0", Value("web01")}}})
                          .build();
    const auto body = ack.request_body();
    ASSERT_TRUE(body && *body);
    // The body carries its debug text ready made, and it must equal the pretty form of the record
    // itself. The next check then pins that text, including the escaped quotes, the indentation by
    // four spaces and the trailing commas.
    EXPECT_EQ((*body)->debug, ostrel::json::diagnostic_pretty(ack));
    EXPECT_EQ((*body)->debug,
              "AcknowledgeProblem {\n"
              "    author: \"ops\",\n"
              "    comment: \"line \\\"one\\\"\",\n"
              "    expiry: None,\n"
              "    sticky: Some(\n"
              "        true,\n"
              "    ),\n"
              "    notify: None,\n"
              "    persistent: Some(\n"
              "        false,\n"
              "    ),\n"
              "    filter: Some(\n"
              "        IcingaFilter {\n"
              "            object_type: Host,\n"
              "            filter: \"host.name == v0\",\n"
              "            filter_vars: {\n"
              "                \"v0\": String(\n"
              "                    \"web01\",\n"
              "                ),\n"
              "            },\n"
              "        },\n"
              "    ),\n"
              "}");
}

// Uses the single line form from diagnostic, in contrast to the pretty form in the test above, and
// checks it piece by piece instead of as one exact string.
TEST(ActionDebugForm, DowntimeShowsEveryFieldOnOneLineEach) {
    const auto downtime = *ScheduleDowntime::builder()
                               .author("a")
                               .comment("c")
                               .start_time(at(1700000000))
                               .end_time(at(1700003600))
                               .fixed(false)
                               .duration(Duration::from_seconds(600))
                               .all_services(std::nullopt)
                               .trigger_name(IcingaDowntimeName("t"))
                               .child_options(IcingaDowntimeChildOptions::DowntimeTriggeredChildren)
                               .build();
    const std::string debug = ostrel::json::diagnostic(downtime);
    // The pieces are in declaration order and some are only prefixes. For start_time, 1700000000
    // must appear as 2023-11-14T22:13:20, while whatever follows the seconds is left open.
    const std::vector<std::string_view> in_order = {
        "ScheduleDowntime { ", "author: ", "comment: ", "start_time: 2023-11-14T22:13:20", "end_time: ",
        "fixed: Some(false)", "duration: Some(", "all_services: None", "trigger_name: Some(IcingaDowntimeName(\"t\"))",
        "child_options: Some(DowntimeTriggeredChildren)", "filter: None"};
    // Each search begins where the last match ended. A field that is present but out of order is
    // therefore not found, and the test fails just as it does for a missing one.
    std::size_t from = 0;
    for (const auto part : in_order) {
        const std::size_t at_part = debug.find(part, from);
        ASSERT_NE(at_part, std::string::npos) << part << " in " << debug;
        // Moving past the whole match, and not just to its start, keeps a later piece from
        // matching inside text already used.
        from = at_part + part.size();
    }
}

}  // namespace
