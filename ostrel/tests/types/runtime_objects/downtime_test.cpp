// Downtimes read from query replies and from event content, and written back into JSON values.
#include "ostrel/types/runtime_objects/downtime.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ostrel/types/query.hpp"
#include "support/content.hpp"
#include "support/record_fixtures.hpp"
#include "support/reply.hpp"

namespace {

using namespace ostrel_test;
using ostrel::types::runtime_objects::downtime::IcingaDowntime;
using DowntimeReply =
    ostrel::types::query::ResultsWrapper<ostrel::types::query::QueryResultObject<IcingaDowntime>>;
namespace enums = ostrel::types::enums;
namespace json = ostrel::json;

// On failure the test goes on with a default downtime after recording the error, because a
// function that returns a value cannot use the fatal gtest checks.
IcingaDowntime read_ok(const Members& members) {
    auto r = read_parsed<IcingaDowntime>(object_text(members));
    EXPECT_TRUE(r.has_value()) << object_text(members) << ": " << (r ? "" : r.error().to_string());
    return r ? *r : IcingaDowntime{};
}

TEST(IcingaDowntime, AllKeysReadAlikeFromRepliesAndContent) {
    const IcingaDowntime d = read_ok(downtime_members());
    EXPECT_EQ(d.host_name.text(), "web01");
    EXPECT_EQ(d.service_name->text(), "http");
    EXPECT_EQ(d.author, "icingaadmin");
    EXPECT_EQ(d.comment, "maintenance");
    // Only the presence of the three times is checked here; the exact start time is compared in
    // its written form at the end of the file.
    EXPECT_TRUE(d.start_time && d.end_time && d.entry_time);
    EXPECT_FALSE(d.trigger_time.has_value());
    // EXPECT_EQ with false is stricter than EXPECT_FALSE, which would also pass if the key had not
    // been read at all.
    EXPECT_EQ(d.fixed, false);
    EXPECT_EQ(d.duration, ostrel::wire::Duration::from_seconds(7200));
    EXPECT_EQ(d.triggered_by->text(), "web01!parent");
    EXPECT_EQ(d.scheduled_by->text(), "web01!weekly");
    EXPECT_EQ(d.parent->text(), "");  // the empty string is a name here
    // A fatal check, because the size is read through the optional on the next line.
    ASSERT_TRUE(d.triggers.has_value());
    EXPECT_EQ(d.triggers->size(), 2U);
    EXPECT_EQ(d.legacy_id, 3U);
    EXPECT_FALSE(d.remove_time.has_value());
    EXPECT_EQ(d.was_canceled, false);
    EXPECT_EQ(d.config_owner, "owner");
    EXPECT_EQ(d.config_owner_hash, "abc123");
    EXPECT_EQ(d.authoritative_zone->text(), "master");

    // The same members now go through the reply reader, which works on text, and not through
    // parsed content. Both ways must give equal downtimes.
    auto reply = ostrel::types::query::read_reply<DowntimeReply>(
        reply_with_attrs(object_text(downtime_members()), "Downtime"));
    ASSERT_TRUE(reply.has_value()) << reply.error().to_string();
    EXPECT_EQ(reply->results[0].attrs, d);
}

TEST(IcingaDowntime, AbsentValues) {
    Members sparse = downtime_members();
    // These keys may all be left out. `duration` is not among them: leaving it out is a failure,
    // so below it is set to null, which is how it becomes absent.
    for (const char* key : {"service_name", "fixed", "triggered_by", "scheduled_by", "parent", "triggers",
                            "was_canceled", "config_owner", "config_owner_hash", "authoritative_zone"}) {
        sparse = apply(sparse, Op::Remove, key, "");
    }
    sparse = apply(sparse, Op::Set, "duration", "null");
    const IcingaDowntime d = read_ok(sparse);
    // The operands are optionals, so this tests that none of them holds a value; a `fixed` that
    // was read as false would count as present.
    EXPECT_FALSE(d.service_name || d.fixed || d.triggered_by || d.scheduled_by || d.parent || d.triggers ||
                 d.was_canceled || d.config_owner || d.config_owner_hash || d.authoritative_zone || d.duration);
    const json::Value v = json::to_value(d);
    // The service name is the exception among these fields: it is written as an empty string when
    // absent, while the others become null.
    EXPECT_EQ(json::to_text(*v.find("service_name")), R"("")");
    for (const char* key : {"fixed", "triggered_by", "scheduled_by", "parent", "triggers", "was_canceled",
                            "config_owner", "config_owner_hash", "authoritative_zone", "duration"}) {
        // The key must exist even for an absent value, and the pointer is dereferenced right
        // after, so this check is fatal.
        ASSERT_NE(v.find(key), nullptr) << key;
        EXPECT_TRUE(v.find(key)->is_null()) << key;
    }
    // Zero seconds and an empty trigger list are real values and must not be confused with absent
    // ones. They are written back as `0` and `[]`, where the sparse downtime above gave null.
    const IcingaDowntime zero = read_ok(apply(apply(downtime_members(), Op::Set, "duration", "0"), Op::Set,
                                              "triggers", "[]"));
    EXPECT_EQ(zero.duration, ostrel::wire::Duration::from_seconds(0));
    EXPECT_EQ(zero.triggers->size(), 0U);
    const json::Value zv = json::to_value(zero);
    EXPECT_EQ(json::to_text(*zv.find("duration")), "0");
    EXPECT_EQ(json::to_text(*zv.find("triggers")), "[]");
    // An empty `parent` survives as a name, whereas an empty service name stands for no service.
    EXPECT_EQ(json::to_text(*zv.find("parent")), R"("")");
    // The stored type is whatever the object states, even one that does not belong to a downtime.
    EXPECT_EQ(read_ok(apply(downtime_members(), Op::Set, "type", R"("Comment")")).object_type,
              enums::object_type::IcingaObjectType::Comment);
    // An undeclared key may even appear twice. Only keys the downtime knows are checked for
    // duplicates, as the `author` row in the table below shows.
    EXPECT_EQ(read_ok(apply(apply(downtime_members(), Op::Add, "x", "1"), Op::Add, "x", "2")).legacy_id, 3U);
}

TEST(IcingaDowntime, FailuresInRepliesCarryTheirPath) {
    const std::string attrs = "results[0].attrs";
    // A wrong value in one of the downtime's own keys is reported at that key, down to the element
    // in `triggers[1]`. Missing and duplicate keys are reported at the attributes as a whole, and
    // so is the wrong `zone`, which belongs to the configuration object. `7200.0` is refused
    // although it is a whole number, because durations must be written as integers.
    const Mutation cases[] = {
        {Op::Set, "start_time", "null", "invalid type: null, expected f64", attrs + ".start_time"},
        {Op::Set, "duration", "7200.0", "invalid type: floating point `7200.0`, expected i64", attrs + ".duration"},
        {Op::Set, "legacy_id", "-3", "invalid value: integer `-3`, expected u64", attrs + ".legacy_id"},
        {Op::Set, "triggers", R"(["a",null])", "invalid type: null, expected a string", attrs + ".triggers[1]"},
        {Op::Set, "parent", "0", "invalid type: integer `0`, expected a string", attrs + ".parent"},
        {Op::Set, "fixed", "0", "invalid type: integer `0`, expected a boolean", attrs + ".fixed"},
        {Op::Set, "type", "5",
         "invalid type: integer `5`, expected string or map",
         attrs + ".type"},
        {Op::Remove, "duration", "", "missing field `duration`", attrs},
        {Op::Remove, "remove_time", "", "missing field `remove_time`", attrs},
        {Op::Remove, "type", "", "missing field `type`", attrs},
        {Op::Add, "author", R"("x")", "duplicate field `author`", attrs},
        {Op::Set, "zone", "[]", "invalid type: sequence, expected a string", attrs},
        {Op::Remove, "templates", "", "missing field `templates`", attrs},
    };
    for (const auto& m : cases) {
        // This row needs two expectations: the reply reader says `expected value`, and the content
        // reader gives the longer message from the table. The path is still the one in the table.
        if (m.op == Op::Set && m.key == "type") {
            // Text and content describe a "type" that is neither string nor object differently.
            expect_reply_failure<DowntimeReply>(reply_with_attrs(object_text(apply(downtime_members(), m)), "Downtime"),
                                                "expected value", m.path, describe(m));
            EXPECT_EQ(parsed_failure<IcingaDowntime>(object_text(apply(downtime_members(), m))), m.message);
            continue;
        }
        // The other rows must fail with the same message in both readers; the path is checked for
        // the reply only.
        expect_reply_failure<DowntimeReply>(reply_with_attrs(object_text(apply(downtime_members(), m)), "Downtime"),
                                            m.message, m.path, describe(m));
        EXPECT_EQ(parsed_failure<IcingaDowntime>(object_text(apply(downtime_members(), m))), m.message)
            << describe(m);
    }
    // With two keys missing, the message shows the order of the checks: `type` is tested before
    // `host_name`, and the downtime's own `author`, below, before `__name` from the configuration
    // object.
    auto both = apply(apply(downtime_members(), Op::Remove, "host_name", ""), Op::Remove, "type", "");
    EXPECT_EQ(parsed_failure<IcingaDowntime>(object_text(both)), "missing field `type`");
    auto own_then_config = apply(apply(downtime_members(), Op::Remove, "author", ""), Op::Remove, "__name", "");
    EXPECT_EQ(parsed_failure<IcingaDowntime>(object_text(own_then_config)), "missing field `author`");
    // A downtime cannot be given as an array, so even an empty one fails on its type and not on a
    // missing field.
    expect_reply_failure<DowntimeReply>(reply_with_attrs("[]", "Downtime"),
                                        "invalid type: sequence, expected struct IcingaDowntime", attrs, "array");
}

TEST(IcingaDowntime, WrittenValueAndRoundTrip) {
    const json::Value v = json::to_value(read_ok(downtime_members()));
    // The list must match exactly, so a new field in the downtime or in the configuration object
    // needs an entry here, in byte order.
    EXPECT_EQ(keys_of(v),
              (std::vector<std::string>{"__name", "active", "author", "authoritative_zone", "comment", "config_owner",
                                        "config_owner_hash", "duration", "end_time", "entry_time", "fixed", "ha_mode",
                                        "host_name", "legacy_id", "name", "original_attributes", "package", "parent",
                                        "paused", "remove_time", "scheduled_by", "service_name", "source_location",
                                        "start_time", "templates", "trigger_time", "triggered_by", "triggers", "type",
                                        "version", "was_canceled", "zone"}));
    // Durations are written as whole seconds without a fraction, while times keep a decimal part:
    // compare `7200` with `1700000000.0` below. A trigger time that is absent goes out as `0.0`.
    EXPECT_EQ(json::to_text(*v.find("duration")), "7200");
    EXPECT_EQ(json::to_text(*v.find("trigger_time")), "0.0");
    EXPECT_EQ(json::to_text(*v.find("start_time")), "1700000000.0");
    EXPECT_EQ(json::to_text(*v.find("triggers")), R"(["web01!http!a","web01!http!b"])");
    expect_round_trip<IcingaDowntime>(object_text(downtime_members()));
    // Durations are signed, so minus 30 seconds has to survive being read and written.
    expect_round_trip<IcingaDowntime>(object_text(apply(downtime_members(), Op::Set, "duration", "-30")));
}

}  // namespace
