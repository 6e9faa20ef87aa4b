// Tests of event lines: the tag envelope, the kinds' records, the numeric states and the JSON value form.
#include "ostrel/types/event_stream.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using ostrel::json::Value;
using ostrel::types::event_stream::IcingaEvent;
using ostrel::types::event_stream::read_event_line;
namespace es = ostrel::types::event_stream;

// A check result as the server sends it, kept short.
const std::string cr =
    R"({"active":false,"check_source":"c","command":null,"execution_end":1,"execution_start":1,"exit_status":0,)"
    R"("output":"o","performance_data":null,"previous_hard_state":0,"schedule_end":1,"schedule_start":1,)"
    R"("scheduling_source":"s","state":2,"ttl":0,"type":"CheckResult","vars_after":null,"vars_before":null})";

const std::string downtime =
    R"({"__name":"db01!d1","author":"a","authoritative_zone":"","comment":"c","config_owner":"",)"
    R"("config_owner_hash":"","duration":0,"end_time":1797831701,"entry_time":1797824502.1,"fixed":true,)"
    R"("host_name":"db01","legacy_id":1,"name":"d1","package":"_api","parent":"","remove_time":0,)"
    R"("scheduled_by":"","service_name":"","source_location":{"first_column":0,"first_line":1,"last_column":69,)"
    R"("last_line":1,"path":"d1.conf"},"start_time":1797824501,"templates":["d1"],"trigger_time":0,)"
    R"("triggered_by":"","triggers":[],"type":"Downtime","version":1797824502.1,"zone":""})";

const std::string comment =
    R"({"__name":"web01!disk!c1","author":"a","entry_time":1797824501.7,"entry_type":4,"expire_time":0,)"
    R"("host_name":"web01","legacy_id":1,"name":"c1","package":"_api","persistent":false,"service_name":"disk",)"
    R"("source_location":{"first_column":0,"first_line":1,"last_column":68,"last_line":1,"path":"c1.conf"},)"
    R"("templates":["c1"],"text":"t","type":"Comment","version":1797824501.7,"zone":""})";

std::string state_change(const std::string& service_and_state) {
    return R"({"acknowledgement":false,"check_result":)" + cr + R"(,"downtime_depth":0,"host":"h",)" +
           service_and_state + R"(,"state_type":1,"timestamp":1700000000,"type":"StateChange"})";
}

std::string flapping(const std::string& members) {
    return R"({"flapping_current":33.7,"host":"app01","is_flapping":true,)" + members +
           R"(,"state_type":1,"timestamp":1766288000.12,"type":"Flapping"})";
}

const std::string all_tags =
    "expected one of `CheckResult`, `StateChange`, `Notification`, `AcknowledgementSet`, "
    "`AcknowledgementCleared`, `CommentAdded`, `CommentRemoved`, `DowntimeAdded`, `DowntimeRemoved`, "
    "`DowntimeStarted`, `DowntimeTriggered`, `ObjectCreated`, `ObjectDeleted`, `ObjectModified`, `Flapping`";

std::string diag(const auto& v) { return ostrel::json::diagnostic(v); }

IcingaEvent read_ok(const std::string& line) {
    auto e = read_event_line(line);
    EXPECT_TRUE(e.has_value()) << line << "\n-> " << (e ? std::string() : e.error().to_string());
    return e ? *e : IcingaEvent{};
}

std::string data_file(const std::string& name) { return std::string(OSTREL_TEST_DATA_DIR) + "/icinga-2.13/" + name; }

std::vector<std::string> lines_of(const std::string& name) {
    std::ifstream in(data_file(name));
    EXPECT_TRUE(in) << name;
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
        if (!l.empty()) {
            lines.push_back(l);
        }
    }
    return lines;
}

// ---- the envelope: failures before any record field is read, with their path and position ----

struct EnvelopeCase {
    std::string line;
    std::string error;  // the whole text: path, message, position
};

TEST(EventLine, EnvelopeFailuresCarryPathAndPosition) {
    const std::string deep126 = R"({"type":"CheckResult","x":)" + std::string(126, '[') + std::string(126, ']') + "}";
    const std::string deep127 = R"({"type":"CheckResult","x":)" + std::string(127, '[') + std::string(127, ']') + "}";
    std::string deep_path = "x";
    for (int i = 0; i < 126; ++i) {
        deep_path += "[0]";
    }
    const std::vector<EnvelopeCase> cases = {
        {R"({"Type":"CheckResult"})", "missing field `type` at line 1 column 22"},
        {R"({"timestamp":1})", "missing field `type` at line 1 column 15"},
        {R"({"type":"Flapping","type":"Flapping"})", "duplicate field `type` at line 1 column 25"},
        {R"({"type":"Flapping","type":"CheckResult"})", "duplicate field `type` at line 1 column 25"},
        {R"({"type":5})", "type: invalid type: integer `5`, expected variant identifier at line 1 column 9"},
        {R"({"type":null})", "type: invalid type: null, expected variant identifier at line 1 column 12"},
        {R"({"type":{"CheckResult":null}})", "type: invalid type: map, expected variant identifier at line 1 column 8"},
        {R"({"type":"checkresult"})", "type: unknown variant `checkresult`, " + all_tags + " at line 1 column 21"},
        {R"({"type":"CHECKRESULT"})", "type: unknown variant `CHECKRESULT`, " + all_tags + " at line 1 column 21"},
        {R"({"type":" CheckResult"})", "type: unknown variant ` CheckResult`, " + all_tags + " at line 1 column 22"},
        {R"({"type":"CommentRemove"})", "type: unknown variant `CommentRemove`, " + all_tags + " at line 1 column 23"},
        {R"({"type":"6"})", "type: unknown variant `6`, " + all_tags + " at line 1 column 11"},
        {R"("CheckResult")",
         R"(invalid type: string "CheckResult", expected internally tagged enum IcingaEvent at line 1 column 13)"},
        {"42", "invalid type: integer `42`, expected internally tagged enum IcingaEvent at line 1 column 2"},
        {"-1.5", "invalid type: floating point `-1.5`, expected internally tagged enum IcingaEvent at line 1 column 4"},
        {"true", "invalid type: boolean `true`, expected internally tagged enum IcingaEvent at line 1 column 4"},
        {"null", "invalid type: null, expected internally tagged enum IcingaEvent at line 1 column 4"},
        {"  null", "invalid type: null, expected internally tagged enum IcingaEvent at line 1 column 6"},
        {"[]", "missing field `type` at line 1 column 2"},
        {"[ ]", "missing field `type` at line 1 column 3"},
        {"[5]", "[0]: invalid type: integer `5`, expected variant identifier at line 1 column 2"},
        {R"(["Nope"])", "[0]: unknown variant `Nope`, " + all_tags + " at line 1 column 7"},
        // Malformed JSON inside a held value names the element.
        {R"({"type":"CheckResult","check_result":{"a":tru}})", "check_result.a: expected ident at line 1 column 46"},
        {R"(["StateChange",1,"h",{"x":[1,]}])", "[3].x: trailing comma at line 1 column 30"},
        {R"({"check_result":{"a":[1 2]},"type":"CheckResult"})",
         "check_result.a: expected `,` or `]` at line 1 column 25"},
        // Malformed JSON outside the members' values.
        {R"({"type":"CheckResult",})", "trailing comma at line 1 column 23"},
        {R"({"type" "CheckResult"})", "expected `:` at line 1 column 9"},
        {R"({"type":"CheckResult")", "EOF while parsing an object at line 1 column 21"},
        {R"({"type":"CheckResult" "x":1})", "expected `,` or `}` at line 1 column 23"},
        {R"({type:"CheckResult"})", "key must be a string at line 1 column 2"},
        {"", "EOF while parsing a value at line 1 column 0"},
        {"{\n\"type\": 5}", "type: invalid type: integer `5`, expected variant identifier at line 2 column 9"},
        // An unknown tag is reported before a malformed member after it.
        {R"({"type":"Nope","x":tru})", "type: unknown variant `Nope`, " + all_tags + " at line 1 column 14"},
        // The nesting limit: 127 levels are read, the 128th fails where it opens.
        {deep126, "missing field `timestamp`"},
        {deep127, deep_path + ": recursion limit exceeded at line 1 column 153"},
    };
    for (const auto& c : cases) {
        auto e = read_event_line(c.line);
        ASSERT_FALSE(e.has_value()) << c.line;
        EXPECT_EQ(e.error().to_string(), c.error) << c.line;
    }
}

// ---- the kinds' records: failures are the bare message ----

struct RecordCase {
    std::string line;
    std::string message;
};

TEST(EventLine, RecordFailuresAreBareMessages) {
    const std::string object_types =
        "unknown variant `host`, expected one of `Host`, `Service`, `CheckResult`, `PerfdataValue`, `Comment`, "
        "`Dependency`, `Notification`, `Function`, `CheckCommand`, `NotificationCommand`, `EventCommand`, "
        "`HostGroup`, `ServiceGroup`, `UserGroup`, `Endpoint`, `TimePeriod`, `Zone`, `User`, `ScheduledDowntime`, "
        "`Downtime`, `ApiUser`";
    const std::string notification_head = R"({"type":"Notification","timestamp":1,"host":"h","command":"mail",)";
    const std::string ack_head = R"({"type":"AcknowledgementSet","timestamp":1,"host":"h","state":1,)";
    const std::vector<RecordCase> cases = {
        // array form
        {R"(["Flapping"])", "invalid length 0, expected struct IcingaEventFlapping with 9 elements"},
        {R"(["ObjectDeleted", 0, "Host"])",
         "invalid length 2, expected struct IcingaEventObjectDeleted with 3 elements"},
        {R"(["ObjectDeleted", 0, "Host", "name", true])", "invalid length 4, expected 3 elements in sequence"},
        {R"(["CheckResult",0,"h",null,)" + cr + ",0]",
         "invalid length 5, expected struct IcingaEventCheckResult with 6 elements"},
        {R"(["CheckResult",0,"h",null,)" + cr + ",0,false,1]", "invalid length 7, expected 6 elements in sequence"},
        {R"(["CheckResult",0,"h"])", "invalid length 2, expected struct IcingaEventCheckResult with 6 elements"},
        {R"(["StateChange",0,"h",null,1])",
         "invalid length 4, expected struct IcingaEventStateChangeNumericState with 8 elements"},
        {R"(["AcknowledgementCleared",0,"h",null,1,1])",
         "invalid length 5, expected struct IcingaEventAcknowledgementClearedNumericState with 6 elements"},
        {R"(["CommentAdded",0])", "invalid length 1, expected struct IcingaEventCommentAdded with 2 elements"},
        // numeric states: the presence of "service" decides
        {state_change(R"("state":3)"), "unknown numeric value to interpret as host state: 3"},
        {state_change(R"("state":99)"), "unknown numeric value to interpret as host state: 99"},
        {state_change(R"("service":null,"state":4)"), "unknown numeric value to interpret as host state: 4"},
        {state_change(R"("service":"disk","state":5)"), "unknown numeric value to interpret as service state: 5"},
        {state_change(R"("service":"","state":100)"), "unknown numeric value to interpret as service state: 100"},
        {state_change(R"("state":1.0)"), "invalid type: floating point `1.0`, expected u64"},
        {state_change(R"("state":-1)"), "invalid value: integer `-1`, expected u64"},
        {state_change(R"("state":"1")"), R"(invalid type: string "1", expected u64)"},
        {state_change(R"("state":null)"), "invalid type: null, expected u64"},
        {R"({"type":"AcknowledgementCleared","timestamp":1,"host":"h","state":7,"state_type":1,)"
         R"("acknowledgement_type":0})",
         "unknown numeric value to interpret as host state: 7"},
        // fields
        {R"({"type":"Flapping"})", "missing field `timestamp`"},
        {R"({"type":"CheckResult","timestamp":1,"Host":"h"})", "missing field `host`"},
        {R"({"type":"CheckResult","timestamp":1,"timestamp":1})", "duplicate field `timestamp`"},
        {R"({"type":"CheckResult","timestamp":"1700000000"})", R"(invalid type: string "1700000000", expected f64)"},
        {R"({"type":"CheckResult","timestamp":null})", "invalid type: null, expected f64"},
        {R"({"type":"CheckResult","timestamp":1700000000000})", "timestamp was not in range"},
        {R"({"type":"CheckResult","timestamp":1,"host":5})", "invalid type: integer `5`, expected a string"},
        {R"({"type":"CheckResult","timestamp":1,"host":null})", "invalid type: null, expected a string"},
        {R"({"type":"CheckResult","timestamp":1,"host":"h","service":7})",
         "invalid type: integer `7`, expected a string"},
        {R"({"type":"CheckResult","timestamp":1,"host":"h","check_result":)" + cr +
             R"(,"downtime_depth":0,"acknowledgement":0})",
         "invalid type: integer `0`, expected a boolean"},
        {R"({"type":"CheckResult","timestamp":1,"host":"h","check_result":)" + cr +
             R"(,"downtime_depth":1.0,"acknowledgement":false})",
         "invalid type: floating point `1.0`, expected u64"},
        {R"({"type":"CheckResult","timestamp":1,"host":"h","check_result":[]})",
         "invalid length 0, expected struct IcingaCheckResult with 17 elements"},
        {R"({"type":"CheckResult","timestamp":1,"host":"h","check_result":"x"})",
         R"(invalid type: string "x", expected struct IcingaCheckResult)"},
        {state_change(R"("state":0,"state_type":0)"), "duplicate field `state_type`"},
        {R"({"type":"StateChange","timestamp":1,"host":"h","state":0,"state_type":2})",
         "invalid value: 2, expected 0 or 1"},
        {ack_head + R"("state_type":1,"author":"a","comment":"c","acknowledgement_type":3})",
         "invalid value: 3, expected one of: 0, 1, 2"},
        {ack_head + R"("state_type":1,"author":"a","comment":"c","acknowledgement_type":1,"notify":"yes"})",
         R"(invalid type: string "yes", expected a boolean)"},
        {ack_head + R"("state_type":1,"author":"a","comment":"c","acknowledgement_type":1,"notify":true,)"
                    R"("persistent":false})",
         "missing field `expiry`"},
        {notification_head + R"("author":"a"})", "missing field `users`"},
        {notification_head + R"("users":null})", "invalid type: null, expected a sequence"},
        {notification_head + R"("users":[1]})", "invalid type: integer `1`, expected a string"},
        {notification_head + R"("users":[],"notification_type":"custom"})",
         "unknown variant `custom`, expected one of `DOWNTIMESTART`, `DowntimeStart`, `DOWNTIMEEND`, `DowntimeEnd`, "
         "`DOWNTIMECANCELLED`, `DowntimeRemoved`, `CUSTOM`, `Custom`, `ACKNOWLEDGEMENT`, `Acknowledgement`, "
         "`PROBLEM`, `Problem`, `RECOVERY`, `Recovery`, `FLAPPINGSTART`, `FlappingStart`, `FLAPPINGEND`, "
         "`FlappingEnd`"},
        {R"({"type":"ObjectCreated","timestamp":1,"object_type":"host","object_name":"h"})", object_types},
        {R"({"type":"ObjectModified","timestamp":1,"object_type":"Host"})", "missing field `object_name`"},
        {R"({"type":"ObjectDeleted","timestamp":1,"object_type":"Host","object_name":null})",
         "invalid type: null, expected a string"},
        {R"({"type":"CommentAdded","timestamp":1,"comment":[]})",
         "invalid type: sequence, expected struct IcingaComment"},
        {R"({"type":"DowntimeAdded","timestamp":1})", "missing field `downtime`"},
        {R"({"type":"DowntimeTriggered","timestamp":1,"downtime":{"type":"Downtime"}})", "missing field `host_name`"},
        // flapping: the server's numeric state and threshold keys; the older keys are read too
        {flapping(R"("service":"heartbeat","state":"Critical","threshold_high":30,"threshold_low":20)"),
         R"(invalid type: string "Critical", expected u64)"},
        {flapping(R"("state":3,"threshold_high":30,"threshold_low":20)"),
         "unknown numeric value to interpret as host state: 3"},
        {flapping(R"("service":"s","state":5,"threshold_high":30,"threshold_low":20)"),
         "unknown numeric value to interpret as service state: 5"},
        {flapping(R"("service":"s","state":2,"threshold_high":30)"), "missing field `threshold_low`"},
        {flapping(R"("service":"s","state":2,"threshold_low":20)"), "missing field `threshold_high`"},
        {flapping(R"("service":"s","state":2,"threshold_low":20,"flapping_threshold_low":20,"threshold_high":30)"),
         "duplicate field `threshold_low`"},
        {flapping(R"("service":"s","state":2,"threshold_low":"20","threshold_high":30)"),
         R"(invalid type: string "20", expected f64)"},
        {R"({"type":"Flapping","timestamp":1,"host":"h","state":0,"state_type":0,"is_flapping":1})",
         "invalid type: integer `1`, expected a boolean"},
        {R"({"type":"Flapping","timestamp":1,"host":"h","state":0,"state_type":0,"is_flapping":null})",
         "invalid type: null, expected a boolean"},
    };
    for (const auto& c : cases) {
        auto e = read_event_line(c.line);
        ASSERT_FALSE(e.has_value()) << c.line;
        EXPECT_EQ(e.error().message(), c.message) << c.line;
        EXPECT_FALSE(e.error().position().has_value()) << c.line;
        EXPECT_TRUE(e.error().path().empty()) << c.line;
        EXPECT_EQ(e.error().to_string(), c.message) << c.line;
    }
}

// ---- lines that read ----

struct ReadCase {
    std::string name;
    std::string line;
    std::function<void(const IcingaEvent&)> check;
};

template <class R>
const R& as(const IcingaEvent& e) {
    static const R none{};
    const R* r = std::get_if<R>(&e.value);
    EXPECT_NE(r, nullptr) << "event of kind " << static_cast<int>(e.value.index());
    return r ? *r : none;
}

using es::acknowledgement_set::IcingaEventAcknowledgementSet;
using es::check_result::IcingaEventCheckResult;
using es::flapping::IcingaEventFlapping;
using es::notification::IcingaEventNotification;
using es::state_change::IcingaEventStateChange;
using ostrel::wire::Timestamp;

Timestamp at(std::int64_t s, std::uint32_t ns = 0) { return *Timestamp::from_parts(s, ns); }

TEST(EventLine, ReadsEveryForm) {
    const std::string check_result_head = R"({"type":"CheckResult","timestamp":1700000000.5,"host":"web01",)";
    const std::string check_result_tail = R"("check_result":)" + cr + R"(,"downtime_depth":2,"acknowledgement":true})";
    const std::string notification_line =
        R"({"type":"Notification","timestamp":1,"host":"h","command":"mail","users":[],)"
        R"("notification_type":"DOWNTIMECANCELLED","author":"","text":"t","check_result":)" +
        cr + "}";
    const std::vector<ReadCase> cases = {
        {"array state change of a host", R"(["StateChange",1700000000,"router01",null,1,1,)" + cr + ",0,false]",
         [](const IcingaEvent& e) {
             const auto& r = as<IcingaEventStateChange>(e);
             EXPECT_EQ(r.host.text(), "router01");
             EXPECT_FALSE(r.service.has_value());
             EXPECT_EQ(diag(r.state), "Host(Down)");
             EXPECT_EQ(r.timestamp, at(1700000000));
         }},
        {"host state from a number", state_change(R"("state":2)"),
         [](const IcingaEvent& e) { EXPECT_EQ(diag(as<IcingaEventStateChange>(e).state), "Host(Unreachable)"); }},
        {"service state from the same number", state_change(R"("service":"disk","state":2)"),
         [](const IcingaEvent& e) { EXPECT_EQ(diag(as<IcingaEventStateChange>(e).state), "Service(Critical)"); }},
        {"pending service", state_change(R"("service":"disk","state":99)"),
         [](const IcingaEvent& e) { EXPECT_EQ(diag(as<IcingaEventStateChange>(e).state), "Service(Pending)"); }},
        {"unreachable service", state_change(R"("service":"disk","state":4)"),
         [](const IcingaEvent& e) { EXPECT_EQ(diag(as<IcingaEventStateChange>(e).state), "Service(Unreachable)"); }},
        {"an empty service name is a service", state_change(R"("service":"","state":3)"),
         [](const IcingaEvent& e) {
             const auto& r = as<IcingaEventStateChange>(e);
             ASSERT_TRUE(r.service.has_value());
             EXPECT_EQ(r.service->text(), "");
             EXPECT_EQ(diag(r.state), "Service(Unknown)");
         }},
        {"service null is a host", state_change(R"("service":null,"state":0)"),
         [](const IcingaEvent& e) { EXPECT_EQ(diag(as<IcingaEventStateChange>(e).state), "Host(Up)"); }},
        {"check result without service", check_result_head + check_result_tail,
         [](const IcingaEvent& e) {
             const auto& r = as<IcingaEventCheckResult>(e);
             EXPECT_FALSE(r.service.has_value());
             EXPECT_EQ(r.timestamp, at(1700000000, 500000000));
             EXPECT_EQ(r.downtime_depth, 2U);
             EXPECT_TRUE(r.acknowledgement);
             EXPECT_EQ(r.check_result.output, "o");
         }},
        {"check result with service null", check_result_head + R"("service":null,)" + check_result_tail,
         [](const IcingaEvent& e) { EXPECT_FALSE(as<IcingaEventCheckResult>(e).service.has_value()); }},
        {"check result with an empty service", check_result_head + R"("service":"",)" + check_result_tail,
         [](const IcingaEvent& e) {
             const auto& r = as<IcingaEventCheckResult>(e);
             ASSERT_TRUE(r.service.has_value());
             EXPECT_EQ(r.service->text(), "");
         }},
        {"undeclared members are ignored, whatever they hold",
         check_result_head + R"("instance":{"a":[1,{"b":null}]},"Type":5,)" + check_result_tail,
         [](const IcingaEvent& e) { EXPECT_EQ(as<IcingaEventCheckResult>(e).host.text(), "web01"); }},
        {"text after the value is not examined", check_result_head + check_result_tail + R"( ]]} {"type":tru)",
         [](const IcingaEvent& e) { EXPECT_EQ(as<IcingaEventCheckResult>(e).host.text(), "web01"); }},
        {"acknowledgement expiring at 0",
         R"({"type":"AcknowledgementSet","timestamp":1,"host":"h","service":"s","state":2,"state_type":1,)"
         R"("author":"a","comment":"c","acknowledgement_type":2,"notify":false,"persistent":true,"expiry":0})",
         [](const IcingaEvent& e) {
             const auto& r = as<IcingaEventAcknowledgementSet>(e);
             EXPECT_EQ(r.expiry, at(0));
             EXPECT_EQ(diag(r.state), "Service(Critical)");
             EXPECT_EQ(diag(r.acknowledgement_type), "Sticky");
         }},
        {"notification with no users and an upper-case type", notification_line,
         [](const IcingaEvent& e) {
             const auto& r = as<IcingaEventNotification>(e);
             EXPECT_TRUE(r.users.empty());
             EXPECT_EQ(diag(r.notification_type), "DowntimeRemoved");
         }},
        {"real flapping line",
         R"({"flapping_current":33.7,"host":"app01","is_flapping":true,"service":"heartbeat","state":2,)"
         R"("state_type":1,"threshold_high":30,"threshold_low":20,"timestamp":1766288000.12,"type":"Flapping"})",
         [](const IcingaEvent& e) {
             const auto& r = as<IcingaEventFlapping>(e);
             EXPECT_EQ(diag(r.state), "Service(Critical)");
             EXPECT_EQ(r.flapping_current, 33.7);
             EXPECT_EQ(r.flapping_threshold_low, 20.0);
             EXPECT_EQ(r.flapping_threshold_high, 30.0);
             EXPECT_TRUE(r.is_flapping);
         }},
        {"flapping of a host, with the older threshold keys",
         R"({"type":"Flapping","timestamp":0,"host":"h","state":1,"state_type":0,"is_flapping":false,)"
         R"("flapping_current":5,"flapping_threshold_low":25.5,"flapping_threshold_high":30})",
         [](const IcingaEvent& e) {
             const auto& r = as<IcingaEventFlapping>(e);
             EXPECT_FALSE(r.service.has_value());
             EXPECT_EQ(diag(r.state), "Host(Down)");
             EXPECT_EQ(r.flapping_current, 5.0);
             EXPECT_EQ(r.flapping_threshold_low, 25.5);
             EXPECT_EQ(r.timestamp, at(0));
         }},
        {"flapping of an unreachable service stays a service state",
         flapping(R"("service":"s","state":4,"threshold_high":30,"threshold_low":20)"),
         [](const IcingaEvent& e) { EXPECT_EQ(diag(as<IcingaEventFlapping>(e).state), "Service(Unreachable)"); }},
        {"array flapping", R"(["Flapping",1,"h","s",0,1,false,1.5,20,30])",
         [](const IcingaEvent& e) {
             const auto& r = as<IcingaEventFlapping>(e);
             EXPECT_EQ(diag(r.state), "Service(Ok)");
             EXPECT_EQ(r.flapping_threshold_high, 30.0);
         }},
        {"object created", R"({"type":"ObjectCreated","timestamp":1,"object_type":"Host","object_name":"web01"})",
         [](const IcingaEvent& e) {
             const auto& r = as<es::object_created::IcingaEventObjectCreated>(e);
             EXPECT_EQ(diag(r.object_type), "Host");
             EXPECT_EQ(r.object_name, "web01");
         }},
        {"array object deleted", R"(["ObjectDeleted",1,"Service","web01!http"])",
         [](const IcingaEvent& e) {
             EXPECT_EQ(as<es::object_deleted::IcingaEventObjectDeleted>(e).object_name, "web01!http");
         }},
        {"array downtime started", R"(["DowntimeStarted",1797824502.1,)" + downtime + "]",
         [](const IcingaEvent& e) {
             EXPECT_EQ(as<es::downtime_started::IcingaEventDowntimeStarted>(e).downtime.host_name.text(), "db01");
         }},
        {"a removed comment is tagged CommentRemoved",
         R"({"comment":)" + comment + R"(,"timestamp":1797824502.05,"type":"CommentRemoved"})",
         [](const IcingaEvent& e) {
             EXPECT_EQ(as<es::comment_removed::IcingaEventCommentRemoved>(e).comment.text, "t");
             EXPECT_EQ(diag(e.kind()), "CommentRemove");
         }},
        {"an escaped tag", R"({"type":"Object\u0043reated","timestamp":1,"object_type":"Zone","object_name":"z"})",
         [](const IcingaEvent& e) { EXPECT_EQ(e.value.index(), 11U); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(read_ok(c.line));
    }
}

TEST(EventLine, TagMayStandAnywhere) {
    const std::string body = R"("timestamp":1,"object_type":"Host","object_name":"web01")";
    const IcingaEvent first = read_ok(R"({"type":"ObjectModified",)" + body + "}");
    const IcingaEvent last = read_ok("{" + body + R"(,"type":"ObjectModified"})");
    const IcingaEvent middle =
        read_ok(R"({"timestamp":1,"type":"ObjectModified","object_type":"Host","object_name":"web01"})");
    EXPECT_EQ(first, last);
    EXPECT_EQ(first, middle);
    EXPECT_EQ(first.value.index(), 13U);
}

// ---- events as JSON values ----

std::vector<std::string> keys_of(const Value& v) {
    std::vector<std::string> keys;
    for (const auto& [k, _] : v.as_object()) {
        keys.push_back(k);
    }
    return keys;
}

TEST(EventValue, WritesEveryKeyOfEachKindInOrder) {
    using Keys = std::vector<std::string>;
    const Keys downtime_keys = {"downtime", "timestamp", "type"};
    const Keys object_keys = {"object_name", "object_type", "timestamp", "type"};
    const std::map<std::string, Keys> expected = {
        {"CheckResult", {"acknowledgement", "check_result", "downtime_depth", "host", "service", "timestamp", "type"}},
        {"StateChange",
         {"acknowledgement", "check_result", "downtime_depth", "host", "service", "state", "state_type", "timestamp",
          "type"}},
        {"Notification",
         {"author", "check_result", "command", "host", "notification_type", "service", "text", "timestamp", "type",
          "users"}},
        {"AcknowledgementSet",
         {"acknowledgement_type", "author", "comment", "expiry", "host", "notify", "persistent", "service", "state",
          "state_type", "timestamp", "type"}},
        {"AcknowledgementCleared",
         {"acknowledgement_type", "host", "service", "state", "state_type", "timestamp", "type"}},
        {"CommentAdded", {"comment", "timestamp", "type"}},
        {"CommentRemoved", {"comment", "timestamp", "type"}},
        {"DowntimeAdded", downtime_keys},
        {"DowntimeRemoved", downtime_keys},
        {"DowntimeStarted", downtime_keys},
        {"DowntimeTriggered", downtime_keys},
        {"ObjectCreated", object_keys},
        {"ObjectDeleted", object_keys},
        {"ObjectModified", object_keys},
        {"Flapping",
         {"flapping_current", "host", "is_flapping", "service", "state", "state_type", "threshold_high",
          "threshold_low", "timestamp", "type"}},
    };
    std::set<std::string> seen;
    for (const std::string& line : lines_of("harness-events.ndjson")) {
        const Value v = read_ok(line).serialize();
        const std::string& tag = v.as_object().at("type").as_string();
        ASSERT_TRUE(expected.count(tag)) << tag;
        EXPECT_EQ(keys_of(v), expected.at(tag)) << line;
        seen.insert(tag);
    }
    EXPECT_EQ(seen.size(), 15U);
}

TEST(EventValue, WrittenForms) {
    // A host event writes "service": null; states are numbers whichever kind of state they are.
    const Value host_down = read_ok(state_change(R"("state":1)")).serialize();
    EXPECT_TRUE(host_down.find("service")->is_null());
    EXPECT_EQ(*host_down.find("state"), Value(1));
    EXPECT_EQ(*read_ok(state_change(R"("service":"s","state":99)")).serialize().find("state"), Value(99));
    const Value ack = read_ok(R"({"type":"AcknowledgementSet","timestamp":1,"host":"h","service":"s","state":2,)"
                              R"("state_type":1,"author":"a","comment":"c","acknowledgement_type":1,"notify":true,)"
                              R"("persistent":false,"expiry":1700000000})")
                          .serialize();
    EXPECT_EQ(*ack.find("state"), Value(2));
    EXPECT_EQ(*ack.find("expiry"), Value(1700000000.0));
    EXPECT_EQ(*ack.find("acknowledgement_type"), Value(1));
    EXPECT_EQ(*read_ok(flapping(R"("state":1,"threshold_high":30,"threshold_low":20)")).serialize().find("state"),
              Value(1));
    const Value removed =
        read_ok(R"({"comment":)" + comment + R"(,"timestamp":1797824502.05,"type":"CommentRemoved"})").serialize();
    EXPECT_EQ(*removed.find("type"), Value("CommentRemoved"));
    EXPECT_EQ(*removed.find("comment")->find("host_name"), Value("web01"));
    const Value notification =
        read_ok(R"({"type":"Notification","timestamp":1,"host":"h","command":"mail","users":["u1","u2"],)"
                R"("notification_type":"PROBLEM","author":"","text":"t","check_result":)" +
                cr + "}")
            .serialize();
    EXPECT_EQ(*notification.find("notification_type"), Value("Problem"));
    EXPECT_EQ(*notification.find("users"), Value(Value::Array{Value("u1"), Value("u2")}));
    EXPECT_EQ(*notification.find("check_result")->find("output"), Value("o"));

    const std::string real_flapping =
        R"({"flapping_current":33.7,"host":"app01","is_flapping":true,"service":"heartbeat","state":2,)"
        R"("state_type":1,"threshold_high":30,"threshold_low":20,"timestamp":1766288000.12,"type":"Flapping"})";
    EXPECT_EQ(ostrel::json::to_text(read_ok(real_flapping).serialize()),
              R"({"flapping_current":33.7,"host":"app01","is_flapping":true,"service":"heartbeat","state":2,)"
              R"("state_type":1,"threshold_high":30.0,"threshold_low":20.0,"timestamp":1766288000.12,)"
              R"("type":"Flapping"})");

    const Value object =
        read_ok(R"({"type":"ObjectDeleted","timestamp":0,"object_type":"Host","object_name":"n"})").serialize();
    EXPECT_EQ(ostrel::json::to_text(object),
              R"({"object_name":"n","object_type":"Host","timestamp":0.0,"type":"ObjectDeleted"})");

    // Before the epoch, a negative number; flapping values that are not finite, null.
    IcingaEvent e = read_ok(flapping(R"("service":"s","state":2,"threshold_high":30,"threshold_low":20)"));
    auto& f = std::get<IcingaEventFlapping>(e.value);
    f.timestamp = at(-2, 500000000);
    f.flapping_current = std::numeric_limits<double>::quiet_NaN();
    f.flapping_threshold_high = std::numeric_limits<double>::infinity();
    const Value written = e.serialize();
    EXPECT_EQ(*written.find("timestamp"), Value(-1.5));
    EXPECT_TRUE(written.find("flapping_current")->is_null());
    EXPECT_TRUE(written.find("threshold_high")->is_null());

    // The event watch adds "instance": it takes its sorted place.
    Value cr_event = read_ok(R"({"type":"CheckResult","timestamp":1,"host":"h","check_result":)" + cr +
                             R"(,"downtime_depth":0,"acknowledgement":false})")
                         .serialize();
    cr_event.as_object().insert_or_assign("instance", Value("master1"));
    const auto keys = keys_of(cr_event);
    EXPECT_EQ(keys[3], "host");
    EXPECT_EQ(keys[4], "instance");
    EXPECT_EQ(keys[5], "service");
}

// Numbers within a relative 1e-15 (a timestamp re-read through a double) count as equal.
bool same(const Value& a, const Value& b) {
    if (a.is_number() && b.is_number()) {
        const double x = a.to_f64();
        const double y = b.to_f64();
        return x == y || std::fabs(x - y) <= 1e-15 * std::fmax(std::fabs(x), std::fabs(y));
    }
    if (a.kind() != b.kind()) {
        return false;
    }
    if (a.kind() == Value::Kind::array) {
        if (a.as_array().size() != b.as_array().size()) {
            return false;
        }
        for (std::size_t i = 0; i < a.as_array().size(); ++i) {
            if (!same(a.as_array()[i], b.as_array()[i])) {
                return false;
            }
        }
        return true;
    }
    if (a.kind() == Value::Kind::object) {
        if (keys_of(a) != keys_of(b)) {
            return false;
        }
        for (const auto& [k, v] : a.as_object()) {
            if (!same(v, b.as_object().at(k))) {
                return false;
            }
        }
        return true;
    }
    return a == b;
}

TEST(EventValue, ReadWriteReadRoundTripsOneEventOfEachKind) {
    std::set<std::size_t> kinds;
    for (const std::string& line : lines_of("harness-events.ndjson")) {
        const IcingaEvent first = read_ok(line);
        if (!kinds.insert(first.value.index()).second) {
            continue;
        }
        const std::string written = ostrel::json::to_text(first.serialize());
        const IcingaEvent second = read_ok(written);
        EXPECT_EQ(first.value.index(), second.value.index()) << written;
        EXPECT_TRUE(same(first.serialize(), second.serialize())) << line << "\n" << written;
        // The records themselves agree apart from the timestamps' last nanoseconds.
        EXPECT_EQ(diag(first.kind()), diag(second.kind()));
    }
    EXPECT_EQ(kinds.size(), 15U);
}

TEST(EventValue, RoundTripKeepsHostAndServiceStates) {
    for (const std::string& line : {state_change(R"("state":2)"), state_change(R"("service":"s","state":4)"),
                                    flapping(R"("service":"s","state":4,"threshold_high":30,"threshold_low":20)"),
                                    flapping(R"("state":2,"threshold_high":30,"threshold_low":20)")}) {
        const IcingaEvent first = read_ok(line);
        const IcingaEvent second = read_ok(ostrel::json::to_text(first.serialize()));
        EXPECT_EQ(first, second) << line;
    }
}

// ---- every captured line ----

TEST(EventLine, EveryCapturedLineDecodes) {
    std::map<std::string, std::size_t> per_tag;
    for (const char* file : {"harness-events.ndjson", "harness-events-comment-removed.ndjson", "events.ndjson"}) {
        for (const std::string& line : lines_of(file)) {
            auto e = read_event_line(line);
            ASSERT_TRUE(e.has_value()) << file << ": " << line << "\n-> " << e.error().to_string();
            ++per_tag[std::string(es::event_tag(e->kind()))];
        }
    }
    EXPECT_EQ(per_tag.size(), 15U);
    EXPECT_EQ(per_tag["CommentRemoved"], 7U);
}

// ---- diagnostic text ----

TEST(EventDiagnostic, NamesTheKindAndTheRecord) {
    const IcingaEvent e =
        read_ok(R"({"type":"ObjectCreated","timestamp":1700000000.5,"object_type":"Host","object_name":"web \"1\""})");
    EXPECT_EQ(diag(e),
              R"(ObjectCreated(IcingaEventObjectCreated { timestamp: 2023-11-14T22:13:20.500Z, object_type: Host, )"
              R"(object_name: "web \"1\"" }))");
    EXPECT_EQ(ostrel::json::diagnostic_pretty(e),
              "ObjectCreated(\n"
              "    IcingaEventObjectCreated {\n"
              "        timestamp: 2023-11-14T22:13:20.500Z,\n"
              "        object_type: Host,\n"
              "        object_name: \"web \\\"1\\\"\",\n"
              "    },\n"
              ")");
    const IcingaEvent flap = read_ok(flapping(R"("state":1,"threshold_high":30,"threshold_low":20)"));
    const std::string text = diag(flap);
    EXPECT_EQ(text.rfind("Flapping(IcingaEventFlapping { timestamp: ", 0), 0U) << text;
    EXPECT_NE(text.find(R"(host: IcingaHostName("app01"), service: None, state: Host(Down), state_type: Hard, )"
                        R"(is_flapping: true, flapping_current: 33.7, flapping_threshold_low: 20.0, )"
                        R"(flapping_threshold_high: 30.0 }))"),
              std::string::npos)
        << text;
    const IcingaEvent removed =
        read_ok(R"({"comment":)" + comment + R"(,"timestamp":1797824502.05,"type":"CommentRemoved"})");
    EXPECT_EQ(diag(removed).rfind("CommentRemove(IcingaEventCommentRemoved { timestamp: ", 0), 0U) << diag(removed);
}

}  // namespace
