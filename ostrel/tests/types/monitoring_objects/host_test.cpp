// Reading hosts from query replies: every key, every level of flattening, and the failures with their paths.
#include "ostrel/types/monitoring_objects/host.hpp"

#include <string>

#include <gtest/gtest.h>

#include "ostrel/types/query.hpp"
#include "support/record_fixtures.hpp"
#include "support/reply.hpp"

namespace {

using namespace ostrel_test;
using ostrel::types::monitoring_objects::host::IcingaHost;
using HostReply = ostrel::types::query::ResultsWrapper<ostrel::types::query::QueryResultObject<IcingaHost>>;
namespace enums = ostrel::types::enums;
namespace json = ostrel::json;

// Turns the members into object text, wraps that as the attrs of a Host reply and reads the whole
// reply. Failure paths therefore start at results[0].attrs rather than at the host itself.
ostrel::json::Result<HostReply> read_host(const Members& members) {
    return ostrel::types::query::read_reply<HostReply>(reply_with_attrs(object_text(members), "Host"));
}

// The keys lie flat in one JSON object but are read into nested levels: the host holds a
// checkable, which holds custom_var, which holds config_object. A value has to be looked up at the
// level that declares its key.
TEST(IcingaHost, AllKeysRead) {
    auto r = read_host(host_members());
    ASSERT_TRUE(r.has_value()) << r.error().to_string();
    // ASSERT ends the test on a wrong count, because results[0] is taken right after it.
    ASSERT_EQ(r->results.size(), 1U);
    const IcingaHost& h = r->results[0].attrs;
    EXPECT_EQ(h.object_type, enums::object_type::IcingaObjectType::Host);
    EXPECT_EQ(h.address, "10.0.0.1");
    EXPECT_EQ(h.address6, "::1");
    EXPECT_EQ(h.display_name, "Web 01");
    ASSERT_EQ(h.groups.size(), 2U);
    EXPECT_EQ(h.groups[1].text(), "web");
    EXPECT_EQ(h.last_hard_state, enums::host_state::IcingaHostState::Down);
    EXPECT_EQ(h.last_state, enums::host_state::IcingaHostState::Unreachable);
    EXPECT_TRUE(h.last_state_down.has_value());
    // An empty time does not mean a missing key: last_state_up has to be sent, and a value of 0.0
    // reads as none.
    EXPECT_FALSE(h.last_state_up.has_value());
    EXPECT_EQ(h.state, enums::host_state::IcingaHostState::Down);

    const auto& c = h.checkable;
    EXPECT_EQ(c.acknowledgement, enums::acknowledgement_type::IcingaAcknowledgementType::Sticky);
    EXPECT_TRUE(c.acknowledgement_expiry.has_value());
    EXPECT_EQ(c.action_url, "https://act/");
    EXPECT_EQ(c.check_attempt, 3U);
    EXPECT_EQ(c.check_command.text(), "http");
    EXPECT_EQ(c.check_interval, ostrel::wire::Duration::from_seconds(60));
    EXPECT_EQ(c.check_period->text(), "24x7");
    EXPECT_EQ(c.check_timeout, ostrel::wire::Duration::from_seconds(30));
    EXPECT_EQ(c.command_endpoint->text(), "sat1");
    EXPECT_EQ(c.downtime_depth, 1U);
    EXPECT_TRUE(c.enable_active_checks);
    EXPECT_FALSE(c.enable_event_handler);
    EXPECT_EQ(c.event_command->text(), "restart");
    // executions reads from null or from an absent key, whereas {} and 0 are refused in the
    // failure cases below.
    EXPECT_FALSE(c.executions.has_value());
    EXPECT_EQ(c.flapping_current, 12.0);
    // The list must be known to exist before it is dereferenced for its size. Null leaves it
    // empty, which is a different state from a list with no entries.
    ASSERT_TRUE(c.flapping_ignore_states.has_value());
    ASSERT_EQ(c.flapping_ignore_states->size(), 3U);
    EXPECT_FALSE(c.flapping_last_change.has_value());
    EXPECT_EQ(c.flapping_threshold, 30.5);
    EXPECT_EQ(c.flapping_threshold_low, 25.0);
    EXPECT_EQ(c.flapping_threshold_high, 30.0);
    EXPECT_TRUE(c.force_next_check);
    EXPECT_TRUE(c.handled);
    EXPECT_EQ(c.icon_image, "icon.png");
    EXPECT_FALSE(c.icon_image_alt.has_value());
    ASSERT_TRUE(c.last_check_result.has_value());
    EXPECT_EQ(c.last_check_result->exit_status, 2U);
    EXPECT_TRUE(c.last_reachable);
    EXPECT_EQ(c.last_state_type, enums::state_type::IcingaStateType::Soft);
    EXPECT_FALSE(c.last_state_unreachable.has_value());
    EXPECT_EQ(c.max_check_attempts, 5U);
    EXPECT_EQ(c.notes, "some notes");
    EXPECT_FALSE(c.notes_url.has_value());
    EXPECT_TRUE(c.problem);
    // Durations are signed. A negative number of seconds is kept as sent, neither clamped to zero
    // nor refused.
    EXPECT_EQ(c.retry_interval, ostrel::wire::Duration::from_seconds(-5));
    EXPECT_EQ(c.severity, 136U);
    EXPECT_EQ(c.state_type, enums::state_type::IcingaStateType::Hard);
    // This field is filled from the key volatile, which is also the name used in failure messages
    // and in diagnostic text.
    EXPECT_FALSE(c.is_volatile);

    const auto& vars = c.custom_var.vars;
    ASSERT_TRUE(vars.has_value());
    // The name os is sent more than once but counts once, so b and os are the two that remain. A
    // repeated name inside vars is accepted, unlike a repeated key of the host, which is a
    // failure.
    ASSERT_EQ(vars->size(), 2U);
    EXPECT_EQ(vars->begin()->first, "b");  // ascending byte order
    EXPECT_EQ(vars->at("os").as_string(), "BSD");  // the last of a repeated name

    const auto& o = c.custom_var.config_object;
    // full_name is filled from the key __name and name from the key name. For a host the two have
    // the same value here.
    EXPECT_EQ(o.full_name, "web01");
    EXPECT_EQ(o.name, "web01");
    EXPECT_EQ(o.active, true);
    EXPECT_EQ(o.ha_mode, enums::ha_mode::HAMode::HARunEverywhere);
    ASSERT_TRUE(o.original_attributes.has_value());
    // Writing the map back as text checks its nested content in a single comparison. Names come
    // out sorted, a nested null is kept, and 1, -2 and 3.5 keep their integer or floating form.
    EXPECT_EQ(json::to_text(json::Value(*o.original_attributes)), R"({"a":[1,-2,3.5],"m":{"k":null},"z":1})");
    EXPECT_EQ(o.package.text(), "_etc");
    EXPECT_EQ(o.paused, false);
    EXPECT_EQ(o.source_location.path, "/etc/icinga2/conf.d/hosts.conf");
    EXPECT_EQ(o.source_location.last_column, 2U);
    ASSERT_EQ(o.templates.size(), 2U);
    EXPECT_EQ(o.templates[0].text(), "http");
    EXPECT_TRUE(o.version.has_value());
    EXPECT_EQ(o.zone->text(), "master");
}

TEST(IcingaHost, OrderOfMembersDoesNotMatter) {
    auto members = host_members();
    // Reverse iterators put the last member first, so keys belonging to different levels arrive in
    // the opposite sequence. Reading may not depend on one level's keys standing before another's.
    auto reversed = Members(members.rbegin(), members.rend());
    auto a = read_host(members);
    auto b = read_host(reversed);
    // Both results must hold a value before they are dereferenced below; EXPECT would carry on
    // with an empty one.
    ASSERT_TRUE(a.has_value() && b.has_value());
    EXPECT_EQ(a->results[0].attrs, b->results[0].attrs);
}

// Values that read, and what they read as.
TEST(IcingaHost, AcceptedValues) {
    // Replaces one member of the valid host and returns the record that was read. On failure it
    // reports the key and value and returns a default host, so that the remaining checks still
    // run. It uses EXPECT because ASSERT needs a function returning void.
    auto with = [](const std::string& key, const std::string& value) {
        auto r = read_host(apply(host_members(), Op::Set, key, value));
        EXPECT_TRUE(r.has_value()) << key << "=" << value << ": " << (r ? "" : r.error().to_string());
        return r ? r->results[0].attrs : IcingaHost{};
    };
    // Addresses are kept as sent; null and "" are none.
    EXPECT_EQ(with("address", R"("dns01.example.com")").address, "dns01.example.com");
    // Leading zeros, a leading blank, a zone suffix and square brackets all survive. The text is
    // not parsed as an address, so callers cannot rely on its being one.
    EXPECT_EQ(with("address", R"("010.0.0.1")").address, "010.0.0.1");
    EXPECT_EQ(with("address", R"(" 10.0.0.1")").address, " 10.0.0.1");
    EXPECT_EQ(with("address", R"("")").address, std::nullopt);
    EXPECT_EQ(with("address", "null").address, std::nullopt);
    EXPECT_EQ(with("address6", R"("fe80::1%eth0")").address6, "fe80::1%eth0");
    EXPECT_EQ(with("address6", R"("[::1]")").address6, "[::1]");
    EXPECT_EQ(with("address6", R"("")").address6, std::nullopt);
    EXPECT_EQ(with("address6", "null").address6, std::nullopt);
    // The object type is only recorded.
    EXPECT_EQ(with("type", R"("Service")").object_type, enums::object_type::IcingaObjectType::Service);
    // A variant may also be sent as an object with its name as the one key and null as the value;
    // this reads the same as the plain string "Host".
    EXPECT_EQ(with("type", R"({"Host":null})").object_type, enums::object_type::IcingaObjectType::Host);
    // A zero time stands for no time, so the key is present but the field stays empty.
    EXPECT_FALSE(with("last_state_up", "0.0").last_state_up.has_value());
    // Checkable part.
    EXPECT_FALSE(with("check_interval", "null").checkable.check_interval.has_value());
    // Zero is a real duration, unlike a zero time: the field holds 0 seconds, and only the null
    // above leaves it empty.
    EXPECT_EQ(with("check_interval", "0").checkable.check_interval, ostrel::wire::Duration::from_seconds(0));
    EXPECT_FALSE(with("last_check_result", "null").checkable.last_check_result.has_value());
    EXPECT_FALSE(with("flapping_ignore_states", "null").checkable.flapping_ignore_states.has_value());
    // An empty array gives a list that exists and has no entries, while null gives no list. Code
    // that dereferences the field must tell the two apart.
    EXPECT_EQ(with("flapping_ignore_states", "[]").checkable.flapping_ignore_states->size(), 0U);
    EXPECT_FALSE(with("action_url", "null").checkable.action_url.has_value());
    EXPECT_FALSE(with("check_period", R"("")").checkable.check_period.has_value());
    // An empty name is kept here because check_command is not optional. For the optional
    // check_period above, the same "" reads as none.
    EXPECT_EQ(with("check_command", R"("")").checkable.check_command.text(), "");
    // Negative zero compares equal to zero, so it also reads as no time.
    EXPECT_FALSE(with("acknowledgement_expiry", "-0.0").checkable.acknowledgement_expiry.has_value());
    // Custom variables and configuration object.
    EXPECT_FALSE(with("vars", "null").checkable.custom_var.vars.has_value());
    // Null and {} differ here too: the first leaves vars empty, the second gives a map of size
    // zero.
    EXPECT_EQ(with("vars", "{}").checkable.custom_var.vars->size(), 0U);
    EXPECT_FALSE(with("zone", "null").checkable.custom_var.config_object.zone.has_value());
    EXPECT_FALSE(with("zone", R"("")").checkable.custom_var.config_object.zone.has_value());
    // version follows the rule for times, so 0 reads as none. Null is no substitute for it and
    // fails, as the failure cases show.
    EXPECT_FALSE(with("version", "0").checkable.custom_var.config_object.version.has_value());
    EXPECT_FALSE(with("active", "null").checkable.custom_var.config_object.active.has_value());
    // The source location may be sent as an array as well as an object. The array needs exactly
    // five elements, with the path first; three elements are refused below.
    EXPECT_EQ(with("source_location", R"(["f",1,2,3,4])").checkable.custom_var.config_object.source_location.path,
              "f");
    // The key full_name is declared at no level, so it is ignored and the value from __name stays.
    EXPECT_EQ(with("full_name", R"("other")").checkable.custom_var.config_object.full_name, "web01");

    // These keys may be left out altogether. Accepting null is not enough to be in this list:
    // action_url, address and zone read null as none, yet leaving them out is a missing field
    // failure.
    for (const char* key : {"check_interval", "check_timeout", "retry_interval", "executions",
                            "flapping_ignore_states", "last_check_result", "vars", "active", "ha_mode",
                            "original_attributes", "paused"}) {
        auto r = read_host(apply(host_members(), Op::Remove, key, ""));
        EXPECT_TRUE(r.has_value()) << "without " << key << ": " << (r ? "" : r.error().to_string());
    }
    // Keys that no level declares are ignored, also when repeated.
    auto extra = apply(apply(host_members(), Op::Add, "extra", R"({"a":[1,{"b":null}]})"), Op::Front, "extra", "1");
    EXPECT_TRUE(read_host(extra).has_value());
}

TEST(IcingaHost, Failures) {
    // Common start of the expected paths. Failures in the host's own values add the key to it,
    // while failures found at a lower level stop at this path and name no key unless the message
    // does.
    const std::string attrs = "results[0].attrs";
    // Each row gives a change to the valid host, then the expected message and path. Numeric enums
    // fail in two stages: 256 does not fit u8 and is reported as such, while 3 fits but is not a
    // listed state, so the message gives the accepted values. 1.0 is refused as a floating point
    // number even though it is whole. 9223372036854775808 is 2 to the power 63, one more than i64
    // can hold. Null is refused for required strings and times, and accepted for optional strings
    // such as address.
    const Mutation cases[] = {
        // own keys: failures of a value carry its key
        {Op::Set, "address", "5", "invalid type: integer `5`, expected a string", attrs + ".address"},
        {Op::Set, "address", "[]", "invalid type: sequence, expected a string", attrs + ".address"},
        {Op::Set, "address6", "true", "invalid type: boolean `true`, expected a string", attrs + ".address6"},
        {Op::Set, "type", R"("host")",
         "unknown variant `host`, expected one of `Host`, `Service`, `CheckResult`, `PerfdataValue`, `Comment`, "
         "`Dependency`, `Notification`, `Function`, `CheckCommand`, `NotificationCommand`, `EventCommand`, "
         "`HostGroup`, `ServiceGroup`, `UserGroup`, `Endpoint`, `TimePeriod`, `Zone`, `User`, `ScheduledDowntime`, "
         "`Downtime`, `ApiUser`",
         attrs + ".type"},
        {Op::Set, "display_name", "null", "invalid type: null, expected a string", attrs + ".display_name"},
        {Op::Set, "groups", R"("linux")", "invalid type: string \"linux\", expected a sequence", attrs + ".groups"},
        {Op::Set, "groups", R"(["a",1])", "invalid type: integer `1`, expected a string", attrs + ".groups[1]"},
        {Op::Set, "last_hard_state", "3", "invalid value: 3, expected one of: 0, 1, 2", attrs + ".last_hard_state"},
        {Op::Set, "last_state", "256", "invalid value: integer `256`, expected u8", attrs + ".last_state"},
        {Op::Set, "state", "1.0", "invalid type: floating point `1.0`, expected u8", attrs + ".state"},
        {Op::Set, "last_state_down", "null", "invalid type: null, expected f64", attrs + ".last_state_down"},
        {Op::Set, "last_state_up", "253402300800", "timestamp was not in range", attrs + ".last_state_up"},
        {Op::Set, "last_state_up", R"("1700000000")", "invalid type: string \"1700000000\", expected f64",
         attrs + ".last_state_up"},
        // own keys: repeated and missing keys carry the host's path
        {Op::Add, "state", "1", "duplicate field `state`", attrs},
        {Op::Front, "address", R"("10.0.0.2")", "duplicate field `address`", attrs},
        {Op::Remove, "type", "", "missing field `type`", attrs},
        {Op::Remove, "address", "", "missing field `address`", attrs},
        {Op::Remove, "address6", "", "missing field `address6`", attrs},
        {Op::Remove, "last_state_up", "", "missing field `last_state_up`", attrs},
        // checkable level: the host's path
        {Op::Set, "acknowledgement", "3", "invalid value: 3, expected one of: 0, 1, 2", attrs},
        {Op::Remove, "acknowledgement", "", "missing field `acknowledgement`", attrs},
        {Op::Remove, "action_url", "", "missing field `action_url`", attrs},
        {Op::Remove, "volatile", "", "missing field `volatile`", attrs},
        {Op::Set, "acknowledgement_expiry", "null", "invalid type: null, expected f64", attrs},
        {Op::Set, "check_interval", "60.5", "invalid type: floating point `60.5`, expected i64", attrs},
        {Op::Set, "retry_interval", "9223372036854775808",
         "invalid value: integer `9223372036854775808`, expected i64", attrs},
        {Op::Set, "executions", "{}", "invalid type: map, expected unit", attrs},
        {Op::Set, "executions", "0", "invalid type: integer `0`, expected unit", attrs},
        {Op::Set, "flapping_ignore_states", R"("Up")", "invalid type: string \"Up\", expected a sequence", attrs},
        {Op::Set, "flapping_ignore_states", R"(["Up","Ok"])",
         "data did not match any variant of untagged enum IcingaHostOrServiceState", attrs},
        {Op::Set, "check_attempt", "-1", "invalid value: integer `-1`, expected u64", attrs},
        {Op::Set, "check_attempt", "1.5", "invalid type: floating point `1.5`, expected u64", attrs},
        {Op::Set, "enable_flapping", "1", "invalid type: integer `1`, expected a boolean", attrs},
        {Op::Set, "state_type", "2", "invalid value: 2, expected 0 or 1", attrs},
        {Op::Set, "check_command", "null", "invalid type: null, expected a string", attrs},
        {Op::Set, "check_period", "5", "invalid type: integer `5`, expected a string", attrs},
        {Op::Set, "flapping_current", R"("12")", "invalid type: string \"12\", expected f64", attrs},
        {Op::Set, "last_check", "null", "invalid type: null, expected f64", attrs},
        {Op::Set, "last_check_result", "5", "invalid type: integer `5`, expected struct IcingaCheckResult", attrs},
        {Op::Set, "last_check_result", "{}", "missing field `active`", attrs},
        {Op::Add, "problem", "true", "duplicate field `problem`", attrs},
        // custom-variable level
        {Op::Set, "vars", "[]", "invalid type: sequence, expected a map", attrs},
        {Op::Set, "vars", R"("x")", "invalid type: string \"x\", expected a map", attrs},
        {Op::Add, "vars", "{}", "duplicate field `vars`", attrs},
        // configuration-object level
        {Op::Remove, "__name", "", "missing field `__name`", attrs},
        {Op::Remove, "version", "", "missing field `version`", attrs},
        {Op::Remove, "zone", "", "missing field `zone`", attrs},
        {Op::Remove, "source_location", "", "missing field `source_location`", attrs},
        {Op::Set, "version", "null", "invalid type: null, expected f64", attrs},
        {Op::Set, "zone", "5", "invalid type: integer `5`, expected a string", attrs},
        {Op::Set, "active", "1", "invalid type: integer `1`, expected a boolean", attrs},
        {Op::Set, "ha_mode", "2", "invalid value: 2, expected 0 or 1", attrs},
        {Op::Set, "original_attributes", "[]", "invalid type: sequence, expected a map", attrs},
        {Op::Set, "templates", R"("x")", "invalid type: string \"x\", expected a sequence", attrs},
        {Op::Set, "package", "null", "invalid type: null, expected a string", attrs},
        {Op::Set, "source_location", "null", "invalid type: null, expected struct IcingaSourceLocation", attrs},
        {Op::Set, "source_location", R"(["p",1,2])",
         "invalid length 3, expected struct IcingaSourceLocation with 5 elements", attrs},
        {Op::Set, "source_location", R"({"path":"p"})", "missing field `first_line`", attrs},
        {Op::Add, "name", R"("again")", "duplicate field `name`", attrs},
        // malformed JSON in a member that only a lower level reads is found while it is set aside
        {Op::Set, "notes", "tru", "expected ident", attrs + ".notes"},
        {Op::Set, "unknown", "[1,]", "trailing comma", attrs + ".unknown"},
    };
    // Every case starts again from a fresh set of valid members, so the changes do not add up and
    // the order of the rows does not matter.
    for (const auto& m : cases) {
        // The description of the change goes along as context, so that a failing row can be told
        // apart from the others.
        expect_reply_failure<HostReply>(reply_with_attrs(object_text(apply(host_members(), m)), "Host"), m.message,
                                        m.path, describe(m));
    }
}

// The first failure in reading order wins: own values, own missing keys, then each level from the outside in.
TEST(IcingaHost, OrderOfFailures) {
    const std::string attrs = "results[0].attrs";
    // Unlike the single mutations above, a case holds several changes, each of which would fail by
    // itself except where a row needs a valid value.
    struct Case {
        std::vector<Change> changes;
        std::string message;
        std::string path;
    };
    // A missing key is noticed only after the object's members have been read, so state 9 wins
    // over the missing address. Among missing keys the declared order decides, not the order of
    // the changes: acknowledgement is reported before check_attempt, and __name before zone.
    // Between levels the outer one comes first: a missing acknowledgement hides the bad vars, and
    // a bad vars hides the missing __name.
    const Case cases[] = {
        {{{Op::Remove, "type", ""}, {Op::Remove, "address", ""}}, "missing field `type`", attrs},
        {{{Op::Remove, "address", ""}, {Op::Set, "state", "9"}}, "invalid value: 9, expected one of: 0, 1, 2",
         attrs + ".state"},
        {{{Op::Remove, "display_name", ""}, {Op::Set, "acknowledgement", "7"}}, "missing field `display_name`",
         attrs},
        {{{Op::Remove, "acknowledgement", ""}, {Op::Set, "vars", "1"}}, "missing field `acknowledgement`", attrs},
        {{{Op::Remove, "check_attempt", ""}, {Op::Remove, "acknowledgement", ""}},
         "missing field `acknowledgement`", attrs},
        {{{Op::Set, "vars", "1"}, {Op::Remove, "__name", ""}}, "invalid type: integer `1`, expected a map", attrs},
        {{{Op::Remove, "zone", ""}, {Op::Remove, "__name", ""}}, "missing field `__name`", attrs},
        // a member declared only by the configuration object is read there, even before the host's own
        {{{Op::Front, "name", R"("first")"}, {Op::Set, "state", "1"}}, "duplicate field `name`", attrs},
    };
    for (const auto& c : cases) {
        // The changes are applied one after another to the same copy, so all of them are present
        // when the reply is read once below.
        Members members = host_members();
        std::string context;
        for (const auto& m : c.changes) {
            members = apply(members, m);
            context += describe(m) + "; ";
        }
        // One failure is expected even though several changes were made, because reading stops at
        // the first.
        expect_reply_failure<HostReply>(reply_with_attrs(object_text(members), "Host"), c.message, c.path, context);
    }
}

// A host must be an object. This differs from source_location, which can also be read from an
// array by position.
TEST(IcingaHost, ArrayIsNoHost) {
    expect_reply_failure<HostReply>(reply_with_attrs("[]", "Host"),
                                    "invalid type: sequence, expected struct IcingaHost", "results[0].attrs", "array");
}

TEST(IcingaHost, DiagnosticTextNestsTheLevels) {
    auto r = read_host(host_members());
    ASSERT_TRUE(r.has_value());
    const std::string text = json::diagnostic(r->results[0].attrs);
    // The text is compared only up to the start of vars, which fixes the nesting and the order of
    // the first field at each level without tying the test to the whole record.
    EXPECT_TRUE(text.starts_with("IcingaHost { object_type: Host, checkable: IcingaCheckable { custom_var: "
                                 "IcingaCustomVarObject { vars: Some("))
        << text;
    // An optional field that holds a value is printed inside Some(...), with strings in quotes.
    EXPECT_NE(text.find("address: Some(\"10.0.0.1\")"), std::string::npos) << text;
    // The diagnostic text uses the name volatile, not the member name is_volatile.
    EXPECT_NE(text.find("volatile: false"), std::string::npos) << text;
}

}  // namespace
