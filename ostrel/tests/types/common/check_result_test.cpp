// Reading and writing check results: every key, the failures, the array form and the round trip.
#include "ostrel/types/common/check_result.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/content.hpp"
#include "support/record_fixtures.hpp"

namespace {

using namespace ostrel_test;
using ostrel::types::common::check_result::IcingaCheckResult;
namespace command = ostrel::types::common::command;
namespace perf = ostrel::types::common::performance_data;
namespace enums = ostrel::types::enums;
namespace json = ostrel::json;

// Checks how a check result is read from JSON and written back. The tests take one valid list of
// keys and values, change a key where a case needs it, turn the list into object or array text,
// and compare the outcome with expected fields or an exact message. Object text and array text
// come from that same list, so a change to it shifts the expectations of several tests at once.
// Each test builds its input afresh and passes nothing to the next.
std::string check_result_text(const Members& members) { return object_text(members); }

TEST(IcingaCheckResult, AllKeysRead) {
    auto r = read_parsed<IcingaCheckResult>(check_result_text(check_result_members()));
    ASSERT_TRUE(r.has_value()) << r.error().to_string();
    EXPECT_TRUE(r->active);
    EXPECT_EQ(r->check_source, "master1");
    ASSERT_TRUE(r->command.has_value());
    // get_if yields null when the command holds another alternative, such as a single string, so
    // the pointer is asserted before the parameters are looked at.
    const auto* exec = std::get_if<std::vector<command::IcingaCommandParameter>>(&r->command->value);
    ASSERT_NE(exec, nullptr);
    ASSERT_EQ(exec->size(), 4U);
    // std::get throws if the parameter holds another type, so these lines check the chosen
    // alternative as well as the value: true must stay a boolean and -5 an integer.
    EXPECT_EQ(std::get<std::string>((*exec)[1].value), "-H");
    EXPECT_EQ(std::get<bool>((*exec)[2].value), true);
    EXPECT_EQ(std::get<std::int64_t>((*exec)[3].value), -5);
    EXPECT_EQ(r->exit_status, 2U);
    EXPECT_EQ(r->output, "HTTP CRITICAL \"x\"");
    ASSERT_TRUE(r->performance_data.has_value());
    ASSERT_EQ(r->performance_data->size(), 2U);
    // The list mixes both kinds of item: the first stays unparsed text, the second is an object
    // with typed fields.
    EXPECT_EQ(std::get<std::string>((*r->performance_data)[0].value), "time=0.5s;1;2;0");
    const auto& pv = std::get<perf::PerfDataValue>((*r->performance_data)[1].value);
    EXPECT_EQ(pv.value, 5.0);
    EXPECT_EQ(pv.label, "size");
    // No unit here means the optional is empty; when written, it comes out as "" and not as null,
    // as the written form further down shows.
    EXPECT_EQ(pv.unit, std::nullopt);
    EXPECT_EQ(pv.min, std::nullopt);
    EXPECT_EQ(pv.max, 10.0);
    EXPECT_EQ(r->previous_hard_state, enums::service_state::IcingaServiceState::Ok);
    EXPECT_EQ(r->scheduling_source, "master2");
    EXPECT_EQ(r->state, enums::service_state::IcingaServiceState::Critical);
    EXPECT_EQ(r->ttl, ostrel::wire::Duration::from_seconds(30));
    EXPECT_EQ(r->object_type, enums::object_type::IcingaObjectType::CheckResult);
    ASSERT_TRUE(r->vars_after.has_value());
    // Free-form variables are compared as text because they have no fixed fields. Nested objects
    // and lists must survive whole.
    EXPECT_EQ(json::to_text(json::Value(*r->vars_after)), R"({"nested":{"a":"t","b":[1,{"x":1,"y":2}]},"state":2})");
}

TEST(IcingaCheckResult, AcceptedVariations) {
    // Reads an object that must be accepted. A failure is recorded with EXPECT and a default
    // result is returned, since the ASSERT macros need a function returning void; the checks that
    // follow then run on the default.
    auto with = [](const Members& members) {
        auto r = read_parsed<IcingaCheckResult>(object_text(members));
        EXPECT_TRUE(r.has_value()) << object_text(members) << ": " << (r ? "" : r.error().to_string());
        return r ? *r : IcingaCheckResult{};
    };
    Members required = check_result_members();
    // Strips the keys that may be absent, one by one. What remains is the smallest accepted
    // object, so a field that becomes required makes this reading fail.
    for (const char* key : {"command", "performance_data", "ttl", "vars_before", "vars_after"}) {
        required = apply(required, Op::Remove, key, "");
    }
    const auto minimal = with(required);
    EXPECT_FALSE(minimal.command || minimal.performance_data || minimal.ttl || minimal.vars_before ||
                 minimal.vars_after);
    // Absent values are written as explicit nulls, not left out. Output therefore has the same
    // keys whichever optional fields are set.
    const json::Value written = json::to_value(minimal);
    for (const char* key : {"command", "performance_data", "ttl", "vars_before", "vars_after"}) {
        ASSERT_NE(written.find(key), nullptr) << key;
        EXPECT_TRUE(written.find(key)->is_null()) << key;
    }
    // Null and a missing key both mean no ttl, whereas 0 on the next line is a real duration of
    // zero seconds. Code using the field must not treat the two alike.
    EXPECT_FALSE(with(apply(check_result_members(), Op::Set, "ttl", "null")).ttl.has_value());
    EXPECT_EQ(with(apply(check_result_members(), Op::Set, "ttl", "0")).ttl, ostrel::wire::Duration::from_seconds(0));
    // The type is read as any known object type and is not required to be CheckResult.
    EXPECT_EQ(with(apply(check_result_members(), Op::Set, "type", R"("Host")")).object_type,
              enums::object_type::IcingaObjectType::Host);
    // An empty list is present but has no items, which differs from the absent list in the minimal
    // object.
    EXPECT_EQ(with(apply(check_result_members(), Op::Set, "performance_data", "[]")).performance_data->size(), 0U);
    // An unknown key is skipped together with its nested value, and the known fields around it
    // still read as before.
    EXPECT_EQ(with(apply(check_result_members(), Op::Add, "extra", R"({"x":[]})")).exit_status, 2U);
    // Timestamps accept whole and fractional numbers, and both spellings of the same second must
    // give equal values.
    EXPECT_EQ(with(apply(check_result_members(), Op::Set, "execution_end", "1700000001")).execution_end,
              with(apply(check_result_members(), Op::Set, "execution_end", "1700000001.0")).execution_end);
}

TEST(IcingaCheckResult, Failures) {
    // Both types try their alternatives in turn and replace whatever went wrong inside them by one
    // general message. The cases below can therefore tell that nothing matched, but not why.
    const std::string untagged_perf = "data did not match any variant of untagged enum IcingaPerformanceData";
    const std::string untagged_cmd = "data did not match any variant of untagged enum IcingaCommandLine";
    // A case changes one key of the valid object and gives the full expected message. Numbers fail
    // in different ways: 0.0 is the wrong type for exit_status although it is whole, -2 is an
    // integer but out of range, and 1700000000000 is a fine number that is too large for a
    // timestamp. In a command, 9223372036854775808 is one above the largest signed 64-bit integer,
    // so no parameter type takes it. One bad item, like the nested array after "ok", fails the
    // whole list.
    const Mutation cases[] = {
        {Op::Remove, "active", "", "missing field `active`", ""},
        {Op::Remove, "type", "", "missing field `type`", ""},
        {Op::Remove, "scheduling_source", "", "missing field `scheduling_source`", ""},
        {Op::Add, "state", "2", "duplicate field `state`", ""},
        {Op::Set, "active", "null", "invalid type: null, expected a boolean", ""},
        {Op::Set, "exit_status", "0.0", "invalid type: floating point `0.0`, expected u64", ""},
        {Op::Set, "exit_status", "-2", "invalid value: integer `-2`, expected u64", ""},
        {Op::Set, "ttl", "2.5", "invalid type: floating point `2.5`, expected i64", ""},
        {Op::Set, "state", "5", "invalid value: 5, expected one of: 0, 1, 2, 3, 4, 99", ""},
        {Op::Set, "previous_hard_state", "null", "invalid type: null, expected u8", ""},
        {Op::Set, "execution_start", R"("x")", "invalid type: string \"x\", expected f64", ""},
        {Op::Set, "schedule_start", "1700000000000", "timestamp was not in range", ""},
        {Op::Set, "type", R"("Checkresult")",
         "unknown variant `Checkresult`, expected one of `Host`, `Service`, `CheckResult`, `PerfdataValue`, "
         "`Comment`, `Dependency`, `Notification`, `Function`, `CheckCommand`, `NotificationCommand`, "
         "`EventCommand`, `HostGroup`, `ServiceGroup`, `UserGroup`, `Endpoint`, `TimePeriod`, `Zone`, `User`, "
         "`ScheduledDowntime`, `Downtime`, `ApiUser`",
         ""},
        {Op::Set, "vars_before", "[]", "invalid type: sequence, expected a map", ""},
        {Op::Set, "performance_data", R"("a=1")", "invalid type: string \"a=1\", expected a sequence", ""},
        {Op::Set, "performance_data", R"([{"type":"PerfdataValue","counter":false,"value":1,"unit":""}])",
         untagged_perf, ""},
        {Op::Set, "performance_data", R"([{"type":"PerfdataValue","counter":false,"value":"1","label":"","unit":""}])",
         untagged_perf, ""},
        {Op::Set, "performance_data", R"(["ok",["PerfdataValue",false,1,null,null,"",null,null,""]])", untagged_perf,
         ""},
        {Op::Set, "performance_data", "[1]", untagged_perf, ""},
        {Op::Set, "performance_data", "[null]", untagged_perf, ""},
        {Op::Set, "command", "1.5", untagged_cmd, ""},
        {Op::Set, "command", "[1.5]", untagged_cmd, ""},
        {Op::Set, "command", R"(["a",9223372036854775808])", untagged_cmd, ""},
        {Op::Set, "command", R"(["a",null])", untagged_cmd, ""},
        {Op::Set, "command", R"({"name":"f"})", untagged_cmd, ""},
        {Op::Set, "command", "true", untagged_cmd, ""},
    };
    for (const auto& m : cases) {
        // The change is applied to a fresh copy of the members, so cases don't build on one
        // another.
        EXPECT_EQ(parsed_failure<IcingaCheckResult>(object_text(apply(check_result_members(), m))), m.message)
            << describe(m);
    }
    // Of two missing keys the one declared first is named.
    auto both = apply(apply(check_result_members(), Op::Remove, "output", ""), Op::Remove, "exit_status", "");
    EXPECT_EQ(parsed_failure<IcingaCheckResult>(object_text(both)), "missing field `exit_status`");
    // Input that is no object or array at all is named with its value, and the expected type is
    // given by its struct name.
    EXPECT_EQ(parsed_failure<IcingaCheckResult>("5"), "invalid type: integer `5`, expected struct IcingaCheckResult");
    EXPECT_EQ(parsed_failure<IcingaCheckResult>(R"("x")"),
              "invalid type: string \"x\", expected struct IcingaCheckResult");
}

// The values of all 17 fields in declaration order, as the array form wants them.
std::vector<std::string> array_elements() {
    // Drops the keys and keeps the values, which gives a valid array only while
    // check_result_members lists its entries in declaration order.
    std::vector<std::string> out;
    for (const auto& m : check_result_members()) {
        out.push_back(m.value);
    }
    return out;
}

// Builds an array of the first `count` values. A count below 17 cuts the end off, and a larger one
// pads with null: 18 gives the 17 values and one null.
std::string array_text(std::size_t count) {
    const auto elements = array_elements();
    std::string out = "[";
    for (std::size_t i = 0; i < count; ++i) {
        if (i != 0) {
            out += ',';
        }
        out += i < elements.size() ? elements[i] : std::string("null");
    }
    return out + "]";
}

TEST(IcingaCheckResult, ArrayForm) {
    auto whole = read_parsed<IcingaCheckResult>(array_text(17));
    ASSERT_TRUE(whole.has_value()) << whole.error().to_string();
    // Comparing with the object reading catches two fields of the same type swapped in the array
    // order, which a mere success would hide.
    EXPECT_EQ(*whole, *read_parsed<IcingaCheckResult>(object_text(check_result_members())));
    // Only ttl may be left out, and only where the array ends; the element after it is still required.
    EXPECT_EQ(parsed_failure<IcingaCheckResult>(array_text(13)),
              "invalid length 14, expected struct IcingaCheckResult with 17 elements");
    // With 12 elements the one at index 12 is missing and required, so the length is 12. With 13,
    // index 13 is ttl and is taken as absent, and the reading fails one further on, at 14.
    EXPECT_EQ(parsed_failure<IcingaCheckResult>(array_text(12)),
              "invalid length 12, expected struct IcingaCheckResult with 17 elements");
    EXPECT_EQ(parsed_failure<IcingaCheckResult>(array_text(2)),
              "invalid length 2, expected struct IcingaCheckResult with 17 elements");
    EXPECT_EQ(parsed_failure<IcingaCheckResult>(array_text(18)), "invalid length 18, expected 17 elements in sequence");
    // The same surplus element gives another message here: a parsed value knows its length of 18,
    // while the text reader has its 17 fields and meets more input where the array should close.
    auto from_text = json::read_from_text<IcingaCheckResult>(array_text(18));
    ASSERT_FALSE(from_text.has_value());
    EXPECT_EQ(from_text.error().message(), "trailing characters");
}

TEST(IcingaCheckResult, WrittenValueAndRoundTrip) {
    auto r = read_parsed<IcingaCheckResult>(object_text(check_result_members()));
    ASSERT_TRUE(r.has_value());
    const json::Value v = json::to_value(*r);
    // A JSON value holds its keys sorted, so this order says nothing about the declaration order.
    EXPECT_EQ(keys_of(v), (std::vector<std::string>{"active", "check_source", "command", "execution_end",
                                                    "execution_start", "exit_status", "output", "performance_data",
                                                    "previous_hard_state", "schedule_end", "schedule_start",
                                                    "scheduling_source", "state", "ttl", "type", "vars_after",
                                                    "vars_before"}));
    EXPECT_EQ(json::to_text(*v.find("command")), R"(["/usr/lib/nagios/plugins/check_http","-H",true,-5])");
    // Floating point fields are written with a fraction even when whole, so the maximum appears as
    // 10.0.
    EXPECT_EQ(json::to_text(*v.find("performance_data")),
              R"(["time=0.5s;1;2;0",{"counter":false,"crit":2.0,"label":"size","max":10.0,"min":null,)"
              R"("type":"PerfdataValue","unit":"","value":5.0,"warn":1.5}])");
    // Timestamps are written as floating point seconds and ttl as an integer. State goes out as
    // its number, type as its name.
    EXPECT_EQ(json::to_text(*v.find("execution_start")), "1700000000.5");
    EXPECT_EQ(json::to_text(*v.find("schedule_start")), "1700000000.0");
    EXPECT_EQ(json::to_text(*v.find("ttl")), "30");
    EXPECT_EQ(json::to_text(*v.find("state")), "2");
    EXPECT_EQ(json::to_text(*v.find("type")), R"("CheckResult")");
    EXPECT_EQ(json::to_text(*v.find("exit_status")), "2");

    expect_round_trip<IcingaCheckResult>(object_text(check_result_members()));
    // Covers the command forms the fixture lacks: a single string, an empty list and a function
    // object.
    for (const char* command : {R"("/bin/check -x")", "[]", R"({"arguments":["a"],"deprecated":false,"name":"f",)"
                                                             R"("side_effect_free":true,"type":"Function"})"}) {
        expect_round_trip<IcingaCheckResult>(object_text(apply(check_result_members(), Op::Set, "command", command)));
    }
    expect_round_trip<IcingaCheckResult>(object_text(apply(check_result_members(), Op::Set, "ttl", "null")));
}

TEST(IcingaCheckResult, TimestampsComeBackAsPreciseAsADouble) {
    // The input has more digits than a double can hold at this size, where neighbouring values lie
    // about 0.00000024 apart. The first writing may round it, so the test compares the first
    // written text with the second, not with the input.
    auto r = read_parsed<IcingaCheckResult>(
        object_text(apply(check_result_members(), Op::Set, "execution_start", "1700000000.123456789")));
    ASSERT_TRUE(r.has_value());
    const std::string written = json::to_text(json::to_value(*r));
    auto again = read_parsed<IcingaCheckResult>(written);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(json::to_text(json::to_value(*again)), written);
}

}  // namespace
