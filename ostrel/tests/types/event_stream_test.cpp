// Event stream lines: the tag, the fifteen kinds, the failures of lines and records, and writing back.
#include "ostrel/types/event_stream.hpp"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/content.hpp"
#include "support/record_fixtures.hpp"

namespace {

using namespace ostrel_test;
using ostrel::types::event_stream::IcingaEvent;
using ostrel::types::event_stream::read_event_line;
using ostrel::types::event_stream::serialize;
using Kind = IcingaEvent::Kind;
namespace es = ostrel::types::event_stream;
namespace enums = ostrel::types::enums;
namespace json = ostrel::json;
using enums::host_or_service_state::IcingaHostOrServiceState;

// Kept as ready JSON text because several kinds embed the same check result, and the array-form
// test further down splices it into a line by hand.
const std::string check_result = object_text(check_result_members());

/// One line of each kind with all its keys, in the order of the kinds.
std::vector<Members> kind_members() {
    // The position of an entry is its Kind number, so a new kind or a changed order must be made
    // in the enum and here together. Type comes first in each entry, which the test that moves the
    // tag relies on. The AcknowledgementCleared entry has no service, so its state 1 is a host
    // state, and the ObjectDeleted entry has timestamp 0, which later shows how a whole number is
    // written.
    return {
        {{"type", R"("CheckResult")"}, {"timestamp", "1700000000.5"}, {"host", R"("web01")"},
         {"service", R"("http")"}, {"check_result", check_result}, {"downtime_depth", "1"},
         {"acknowledgement", "false"}},
        {{"type", R"("StateChange")"}, {"timestamp", "1700000000.5"}, {"host", R"("web01")"},
         {"service", R"("http")"}, {"state", "2"}, {"state_type", "1"}, {"check_result", check_result},
         {"downtime_depth", "0"}, {"acknowledgement", "true"}},
        {{"type", R"("Notification")"}, {"timestamp", "1700000000.5"}, {"host", R"("web01")"}, {"service", "null"},
         {"command", R"("mail-host")"}, {"users", R"(["alice","bob"])"}, {"notification_type", R"("PROBLEM")"},
         {"author", R"("")"}, {"text", R"("down")"}, {"check_result", check_result}},
        {{"type", R"("AcknowledgementSet")"}, {"timestamp", "1700000000.5"}, {"host", R"("web01")"},
         {"service", R"("http")"}, {"state", "2"}, {"state_type", "1"}, {"author", R"("icingaadmin")"},
         {"comment", R"("on it")"}, {"acknowledgement_type", "2"}, {"notify", "true"}, {"persistent", "false"},
         {"expiry", "0"}},
        {{"type", R"("AcknowledgementCleared")"}, {"timestamp", "1700000000.5"}, {"host", R"("web01")"},
         {"state", "1"}, {"state_type", "0"}, {"acknowledgement_type", "0"}},
        {{"type", R"("CommentAdded")"}, {"timestamp", "1700000000.5"}, {"comment", object_text(comment_members())}},
        {{"type", R"("CommentRemoved")"}, {"timestamp", "1700000000.5"},
         {"comment", object_text(comment_members())}},
        {{"type", R"("DowntimeAdded")"}, {"timestamp", "1700000000.5"},
         {"downtime", object_text(downtime_members())}},
        {{"type", R"("DowntimeRemoved")"}, {"timestamp", "1700000000.5"},
         {"downtime", object_text(downtime_members())}},
        {{"type", R"("DowntimeStarted")"}, {"timestamp", "1700000000.5"},
         {"downtime", object_text(downtime_members())}},
        {{"type", R"("DowntimeTriggered")"}, {"timestamp", "1700000000.5"},
         {"downtime", object_text(downtime_members())}},
        {{"type", R"("ObjectCreated")"}, {"timestamp", "1700000000.5"}, {"object_type", R"("Comment")"},
         {"object_name", R"("web01!c1")"}},
        {{"type", R"("ObjectDeleted")"}, {"timestamp", "0"}, {"object_type", R"("Host")"},
         {"object_name", R"("web01")"}},
        {{"type", R"("ObjectModified")"}, {"timestamp", "1700000000.5"}, {"object_type", R"("Service")"},
         {"object_name", R"("web01!http")"}},
        {{"type", R"("Flapping")"}, {"timestamp", "1700000000.5"}, {"host", R"("web01")"},
         {"service", R"("http")"}, {"state", "2"}, {"state_type", "1"}, {"is_flapping", "true"},
         {"flapping_current", "33.9"}, {"threshold_low", "25"}, {"threshold_high", "30"}},
    };
}

// The list is built afresh on each call and one entry is returned by value, so a test can change
// its members without affecting other tests.
Members members_of(Kind kind) { return kind_members()[static_cast<std::size_t>(kind)]; }

// Reads a line that is expected to succeed. A failure is recorded with its text, and a default
// ObjectDeleted event is returned so the caller can continue. GoogleTest's ASSERT macros cannot be
// used here, because they need a function that returns void.
IcingaEvent read_ok(const std::string& line) {
    auto e = read_event_line(line);
    EXPECT_TRUE(e.has_value()) << line << ": " << (e ? "" : e.error().to_string());
    return e ? *e : IcingaEvent(es::object_deleted::IcingaEventObjectDeleted{});
}

/// The record an event holds (the test fails by exception when it holds another kind).
template <class T>
const T& as(const IcingaEvent& e) {
    return std::get<T>(e.variant());
}

// Gives "ok" for a line that reads, so tables of failures can also hold rows that must succeed.
std::string failure(const std::string& line) {
    auto e = read_event_line(line);
    return e ? std::string("ok") : e.error().to_string();
}

// Reads one line of each kind and checks that the tag selected the right record, then looks into
// the records whose fields are converted on the way in.
TEST(IcingaEvent, EveryKindReads) {
    // The loop number serves as the Kind, so the bound has to match the number of entries in
    // kind_members.
    for (std::size_t i = 0; i < 15; ++i) {
        const auto kind = static_cast<Kind>(i);
        const IcingaEvent e = read_ok(object_text(members_of(kind)));
        EXPECT_EQ(e.kind(), kind) << es::kind_name(kind);
    }
    // The wire value is 2 and a service is named, so the state must be Critical. Without the
    // service the same number would be Unreachable.
    const auto sc = read_ok(object_text(members_of(Kind::StateChange)));
    EXPECT_EQ(as<es::state_change::IcingaEventStateChange>(sc).state,
              IcingaHostOrServiceState::service(enums::service_state::IcingaServiceState::Critical));
    const auto n = read_ok(object_text(members_of(Kind::Notification)));
    // The function as returns a reference taken from the event's variant, so the event is kept in
    // a named variable for as long as the record is used.
    const auto& note = as<es::notification::IcingaEventNotification>(n);
    EXPECT_FALSE(note.service.has_value());
    EXPECT_EQ(note.users.size(), 2U);
    EXPECT_EQ(note.notification_type, enums::notification_type::IcingaNotificationType::Problem);
    const auto ack = read_ok(object_text(members_of(Kind::AcknowledgementSet)));
    // An expiry of 0 is read as zero seconds and not as an absent value.
    EXPECT_EQ(as<es::acknowledgement_set::IcingaEventAcknowledgementSet>(ack).expiry.seconds(), 0);
    const auto cleared = read_ok(object_text(members_of(Kind::AcknowledgementCleared)));
    EXPECT_EQ(as<es::acknowledgement_cleared::IcingaEventAcknowledgementCleared>(cleared).state,
              IcingaHostOrServiceState::host(enums::host_state::IcingaHostState::Down));
    // The enumerator is CommentRemove, while the tag on the wire is CommentRemoved.
    const auto removed = read_ok(object_text(members_of(Kind::CommentRemove)));
    EXPECT_EQ(as<es::comment_removed::IcingaEventCommentRemoved>(removed).comment.author, "icingaadmin");
    const auto flap = read_ok(object_text(members_of(Kind::Flapping)));
    const auto& f = as<es::flapping::IcingaEventFlapping>(flap);
    EXPECT_EQ(f.state, IcingaHostOrServiceState::service(enums::service_state::IcingaServiceState::Critical));
    // The line has the short keys threshold_low and threshold_high, and they fill the fields with
    // the longer names.
    EXPECT_EQ(f.flapping_threshold_low, 25.0);
    EXPECT_EQ(f.flapping_threshold_high, 30.0);
    EXPECT_EQ(f.flapping_current, 33.9);
}

// Covers failures of the line itself: bad JSON, a missing, repeated or unknown tag, and a value of
// the wrong shape. These carry a position and, where there is one, a path. Failures found later,
// while the record is built from held members, have neither.
TEST(IcingaEvent, LineFailures) {
    // The tag list is shared by two rows and must follow the order of the kinds, since the message
    // is compared as a whole.
    const std::string tags =
        "`CheckResult`, `StateChange`, `Notification`, `AcknowledgementSet`, `AcknowledgementCleared`, "
        "`CommentAdded`, `CommentRemoved`, `DowntimeAdded`, `DowntimeRemoved`, `DowntimeStarted`, "
        "`DowntimeTriggered`, `ObjectCreated`, `ObjectDeleted`, `ObjectModified`, `Flapping`";
    struct Case {
        std::string line;
        std::string text;  // the whole failure text: path, message, position
    };
    // Columns count from 1 and name the last character taken. In the first row the tag's value
    // fills columns 23 to 37, so the error stands at 37, on its closing quote. In the row with two
    // tags the second key ends at column 30, and the failure comes there, before its value is
    // read. A line may also be an array with the tag as its first element, hence the path [0] for
    // [5].
    const Case cases[] = {
        {R"({"timestamp":1,"type":"CommentRemove"})",
         "type: unknown variant `CommentRemove`, expected one of " + tags + " at line 1 column 37"},
        {R"({"type":"checkresult"})", "type: unknown variant `checkresult`, expected one of " + tags +
                                          " at line 1 column 21"},
        {R"({"Type":"CheckResult"})", "missing field `type` at line 1 column 22"},
        {R"({"type":"ObjectDeleted","type":"ObjectDeleted"})", "duplicate field `type` at line 1 column 30"},
        {R"({"type":5})", "type: invalid type: integer `5`, expected variant identifier at line 1 column 9"},
        {R"({"type":null})", "type: invalid type: null, expected variant identifier at line 1 column 12"},
        {R"(["Flapping")", "EOF while parsing a list at line 1 column 11"},
        {R"([5])", "[0]: invalid type: integer `5`, expected variant identifier at line 1 column 2"},
        {R"([])", "missing field `type` at line 1 column 2"},
        {R"("CheckResult")", "invalid type: string \"CheckResult\", expected internally tagged enum IcingaEvent at "
                             "line 1 column 13"},
        {"null", "invalid type: null, expected internally tagged enum IcingaEvent at line 1 column 4"},
        {"true", "invalid type: boolean `true`, expected internally tagged enum IcingaEvent at line 1 column 4"},
        {"12", "invalid type: integer `12`, expected internally tagged enum IcingaEvent at line 1 column 2"},
        {"", "EOF while parsing a value at line 1 column 0"},
        {R"({"type":"Flapping","host":[1,}})", "host[1]: expected value at line 1 column 30"},
        {R"({"type":"Flapping","host" 1})", "expected `:` at line 1 column 27"},
        {R"({"type":"Flapping",})", "trailing comma at line 1 column 20"},
        // failures of the record are the bare message
        {R"(["Flapping"])", "invalid length 0, expected struct IcingaEventFlapping with 9 elements"},
        {R"({"type":"Flapping"})", "missing field `timestamp`"},
        {R"(["ObjectDeleted",0,"Host"])", "invalid length 2, expected struct IcingaEventObjectDeleted with 3 elements"},
        {R"(["ObjectDeleted",0,"Host","name",true])", "invalid length 4, expected 3 elements in sequence"},
        {R"({"type":"ObjectCreated","timestamp":1,"object_type":"host","object_name":"x"})",
         "unknown variant `host`, expected one of `Host`, `Service`, `CheckResult`, `PerfdataValue`, `Comment`, "
         "`Dependency`, `Notification`, `Function`, `CheckCommand`, `NotificationCommand`, `EventCommand`, "
         "`HostGroup`, `ServiceGroup`, `UserGroup`, `Endpoint`, `TimePeriod`, `Zone`, `User`, `ScheduledDowntime`, "
         "`Downtime`, `ApiUser`"},
    };
    // The line is printed with each mismatch, because several rows expect similar texts.
    for (const auto& c : cases) {
        EXPECT_EQ(failure(c.line), c.text) << c.line;
    }
    // The 130 opening and 130 closing brackets balance, so nothing but the depth can make this
    // line fail. They sit under a key that the record does not have, which shows that the limit
    // also holds for members that are not used.
    const std::string deep = R"({"type":"ObjectDeleted","x":)" + std::string(130, '[') + std::string(130, ']') + "}";
    auto e = read_event_line(deep);
    ASSERT_FALSE(e.has_value());
    // Message and position are checked apart, so the test does not depend on the exact column
    // where the limit is reached.
    EXPECT_EQ(e.error().message(), "recursion limit exceeded");
    EXPECT_TRUE(e.error().position().has_value());
}

// Starts from a good line of a kind and makes one change to it, so the message can only come from
// that change.
TEST(IcingaEvent, RecordFailures) {
    struct Case {
        Kind kind;
        Change change;
        std::string message;
    };
    // Rows marked "ok" show what is tolerated, such as an extra key Host beside host, or a state
    // change with its service removed. State 5 fails as a service state because the StateChange
    // line names a service, while state 3 fails as a host state for AcknowledgementCleared, which
    // names none. For Flapping the short and long threshold keys fill the same field: adding
    // flapping_threshold_low beside threshold_low is a duplicate, and the message names the key
    // that came second.
    const Case cases[] = {
        {Kind::CheckResult, {Op::Remove, "host", ""}, "missing field `host`"},
        {Kind::CheckResult, {Op::Set, "Host", R"("x")"}, "ok"},
        {Kind::CheckResult, {Op::Set, "acknowledgement", "0"}, "invalid type: integer `0`, expected a boolean"},
        {Kind::CheckResult, {Op::Set, "downtime_depth", "-1"}, "invalid value: integer `-1`, expected u64"},
        {Kind::CheckResult, {Op::Set, "check_result", "{}"}, "missing field `active`"},
        {Kind::CheckResult, {Op::Add, "timestamp", "1"}, "duplicate field `timestamp`"},
        {Kind::CheckResult, {Op::Set, "timestamp", "null"}, "invalid type: null, expected f64"},
        {Kind::CheckResult, {Op::Set, "host", "null"}, "invalid type: null, expected a string"},
        {Kind::StateChange, {Op::Remove, "service", ""}, "ok"},
        {Kind::StateChange, {Op::Set, "state", "5"}, "unknown numeric value to interpret as service state: 5"},
        {Kind::StateChange, {Op::Set, "state", "1.0"}, "invalid type: floating point `1.0`, expected u64"},
        {Kind::StateChange, {Op::Set, "state", "-1"}, "invalid value: integer `-1`, expected u64"},
        {Kind::StateChange, {Op::Set, "state", R"("2")"}, "invalid type: string \"2\", expected u64"},
        {Kind::StateChange, {Op::Set, "state_type", "2"}, "invalid value: 2, expected 0 or 1"},
        {Kind::Notification, {Op::Set, "users", "null"}, "invalid type: null, expected a sequence"},
        {Kind::Notification, {Op::Remove, "users", ""}, "missing field `users`"},
        {Kind::Notification, {Op::Set, "notification_type", R"("DowntimeRemoved")"}, "ok"},
        {Kind::Notification, {Op::Set, "notification_type", R"("DOWNTIMEREMOVED")"},
         "unknown variant `DOWNTIMEREMOVED`, expected one of `DOWNTIMESTART`, `DowntimeStart`, `DOWNTIMEEND`, "
         "`DowntimeEnd`, `DOWNTIMECANCELLED`, `DowntimeRemoved`, `CUSTOM`, `Custom`, `ACKNOWLEDGEMENT`, "
         "`Acknowledgement`, `PROBLEM`, `Problem`, `RECOVERY`, `Recovery`, `FLAPPINGSTART`, `FlappingStart`, "
         "`FLAPPINGEND`, `FlappingEnd`"},
        {Kind::AcknowledgementSet, {Op::Set, "notify", R"("yes")"}, "invalid type: string \"yes\", expected a boolean"},
        {Kind::AcknowledgementSet, {Op::Set, "acknowledgement_type", "3"}, "invalid value: 3, expected one of: 0, 1, 2"},
        {Kind::AcknowledgementSet, {Op::Remove, "expiry", ""}, "missing field `expiry`"},
        {Kind::AcknowledgementCleared, {Op::Set, "state", "3"}, "unknown numeric value to interpret as host state: 3"},
        {Kind::AcknowledgementCleared, {Op::Set, "service", R"("")"}, "ok"},
        {Kind::CommentAdded, {Op::Set, "comment", "[]"}, "invalid type: sequence, expected struct IcingaComment"},
        {Kind::CommentRemove, {Op::Remove, "comment", ""}, "missing field `comment`"},
        {Kind::DowntimeStarted, {Op::Set, "downtime", "{}"}, "missing field `type`"},
        {Kind::ObjectModified, {Op::Set, "object_name", "1"}, "invalid type: integer `1`, expected a string"},
        {Kind::Flapping, {Op::Set, "state", R"("Critical")"}, "invalid type: string \"Critical\", expected u64"},
        {Kind::Flapping, {Op::Set, "state", "7"}, "unknown numeric value to interpret as service state: 7"},
        {Kind::Flapping, {Op::Remove, "threshold_low", ""}, "missing field `threshold_low`"},
        {Kind::Flapping, {Op::Set, "threshold_low", "null"}, "invalid type: null, expected f64"},
        {Kind::Flapping, {Op::Add, "flapping_threshold_low", "25"}, "duplicate field `flapping_threshold_low`"},
        {Kind::Flapping, {Op::Add, "threshold_high", "25"}, "duplicate field `threshold_high`"},
        {Kind::Flapping, {Op::Set, "is_flapping", "1"}, "invalid type: integer `1`, expected a boolean"},
        {Kind::Flapping, {Op::Set, "is_flapping", "null"}, "invalid type: null, expected a boolean"},
        {Kind::Flapping, {Op::Set, "flapping_current", "true"}, "invalid type: boolean `true`, expected f64"},
        {Kind::Flapping, {Op::Remove, "is_flapping", ""}, "missing field `is_flapping`"},
    };
    for (const auto& c : cases) {
        // The expected texts hold no path or position, so the kind and the change are printed to
        // show which member was at fault.
        EXPECT_EQ(failure(object_text(apply(members_of(c.kind), c.change))), c.message)
            << es::kind_name(c.kind) << ": " << describe(c.change);
    }
}

// Covers what may vary in a good line: where the tag stands, whether a service is given, object or
// array form, and which threshold keys are used.
TEST(IcingaEvent, TagAnywhereServicePresenceAndNumericStates) {
    auto last = members_of(Kind::ObjectDeleted);
    // Moves the tag from first to last, giving timestamp, object_type, object_name, type. The
    // event must be equal to the one with the tag in front, so members met before the tag have to
    // be held until the kind is known.
    std::rotate(last.begin(), last.begin() + 1, last.end());
    EXPECT_EQ(read_ok(object_text(last)), read_ok(object_text(members_of(Kind::ObjectDeleted))));
    // Reading ends with the first complete object. The text after it is not even valid JSON, as
    // its brace is never closed, and still it neither causes a failure nor changes the event.
    EXPECT_EQ(read_ok(object_text(members_of(Kind::ObjectDeleted)) + R"( {"not":"read")"),
              read_ok(object_text(members_of(Kind::ObjectDeleted))));

    // The state is returned by value, because the event it is taken from is a temporary that ends
    // with this statement.
    auto state_of = [](const Members& m) {
        return as<es::state_change::IcingaEventStateChange>(read_ok(object_text(m))).state;
    };
    // Without a service, state 2 changes from Critical to Unreachable. A service of null must give
    // the same result as a missing key.
    auto host = apply(members_of(Kind::StateChange), Op::Remove, "service", "");
    EXPECT_EQ(state_of(host), IcingaHostOrServiceState::host(enums::host_state::IcingaHostState::Unreachable));
    EXPECT_EQ(state_of(apply(host, Op::Set, "service", "null")),
              IcingaHostOrServiceState::host(enums::host_state::IcingaHostState::Unreachable));
    // An empty name still counts as a service, so 2 is Critical again. The service key had been
    // removed from these members, so Op::Set also adds a key that is not there.
    EXPECT_EQ(state_of(apply(host, Op::Set, "service", R"("")")),
              IcingaHostOrServiceState::service(enums::service_state::IcingaServiceState::Critical));
    // 99 and 4 are service states only. The same 99 on the line without a service fails below as
    // an unknown host state.
    EXPECT_EQ(state_of(apply(members_of(Kind::StateChange), Op::Set, "state", "99")),
              IcingaHostOrServiceState::service(enums::service_state::IcingaServiceState::Pending));
    EXPECT_EQ(state_of(apply(members_of(Kind::StateChange), Op::Set, "state", "4")),
              IcingaHostOrServiceState::service(enums::service_state::IcingaServiceState::Unreachable));
    EXPECT_EQ(failure(object_text(apply(host, Op::Set, "state", "99"))),
              "unknown numeric value to interpret as host state: 99");

    // In array form the tag comes first and the fields follow in the order of the record:
    // timestamp, host, service, state, state_type, check_result, downtime_depth, acknowledgement.
    // An absent service has to be written as null to keep the later fields in place, and it makes
    // state 1 the host state Down.
    const auto array_line = read_ok(R"(["StateChange",1700000000,"web01",null,1,1,)" + check_result + ",0,false]");
    const auto& sc = as<es::state_change::IcingaEventStateChange>(array_line);
    EXPECT_EQ(sc.state, IcingaHostOrServiceState::host(enums::host_state::IcingaHostState::Down));
    EXPECT_EQ(sc.host.text(), "web01");

    // The array form applies to the outer event only; the downtime inside it is still an object.
    const auto started = read_ok(R"(["DowntimeStarted",1,)" + object_text(downtime_members()) + "]");
    EXPECT_EQ(started.kind(), Kind::DowntimeStarted);
    // Nine values follow the tag, the number the record asks for. The last three are the current
    // value, the low threshold and the high threshold, so 5 is flapping_current.
    const auto flap_array = read_ok(R"(["Flapping",1,"h",null,1,0,false,5,25,30])");
    const auto& f = as<es::flapping::IcingaEventFlapping>(flap_array);
    EXPECT_EQ(f.state, IcingaHostOrServiceState::host(enums::host_state::IcingaHostState::Down));
    EXPECT_EQ(f.flapping_current, 5.0);

    // The thresholds are also read under the longer key names, and written back under them.
    auto long_keys = apply(apply(members_of(Kind::Flapping), Op::Remove, "threshold_low", ""), Op::Remove,
                           "threshold_high", "");
    // The short keys were removed first, since a short and a long key for one threshold would be a
    // duplicate field.
    long_keys = apply(apply(long_keys, Op::Add, "flapping_threshold_low", "20"), Op::Add, "flapping_threshold_high",
                      "40.5");
    const auto long_event = read_ok(object_text(long_keys));
    EXPECT_EQ(as<es::flapping::IcingaEventFlapping>(long_event).flapping_threshold_high, 40.5);
    const json::Value written = serialize(long_event);
    // The number was read as 20 and is written as 20.0, because the threshold is held as a
    // floating-point value.
    EXPECT_EQ(json::to_text(*written.find("flapping_threshold_low")), "20.0");
    // The short key must be absent, so the record remembers which spelling it was read with. A
    // line read with the short keys is written with those, as the next test expects.
    EXPECT_EQ(written.find("threshold_low"), nullptr);
}

// Writes each kind, checks its keys, and reads the text back. The rows are in the order of the
// kinds and the keys within a row are sorted by name. The AcknowledgementCleared row contains
// service although its source line does not, because an absent service is written as null.
TEST(IcingaEvent, WrittenKeysAndRoundTrips) {
    const std::vector<std::vector<std::string>> keys = {
        {"acknowledgement", "check_result", "downtime_depth", "host", "service", "timestamp", "type"},
        {"acknowledgement", "check_result", "downtime_depth", "host", "service", "state", "state_type", "timestamp",
         "type"},
        {"author", "check_result", "command", "host", "notification_type", "service", "text", "timestamp", "type",
         "users"},
        {"acknowledgement_type", "author", "comment", "expiry", "host", "notify", "persistent", "service", "state",
         "state_type", "timestamp", "type"},
        {"acknowledgement_type", "host", "service", "state", "state_type", "timestamp", "type"},
        {"comment", "timestamp", "type"},
        {"comment", "timestamp", "type"},
        {"downtime", "timestamp", "type"},
        {"downtime", "timestamp", "type"},
        {"downtime", "timestamp", "type"},
        {"downtime", "timestamp", "type"},
        {"object_name", "object_type", "timestamp", "type"},
        {"object_name", "object_type", "timestamp", "type"},
        {"object_name", "object_type", "timestamp", "type"},
        {"flapping_current", "host", "is_flapping", "service", "state", "state_type", "threshold_high",
         "threshold_low", "timestamp", "type"},
    };
    for (std::size_t i = 0; i < 15; ++i) {
        const auto kind = static_cast<Kind>(i);
        const IcingaEvent first = read_ok(object_text(members_of(kind)));
        const json::Value v = serialize(first);
        EXPECT_EQ(keys_of(v), keys[i]) << es::kind_name(kind);
        // The written type comes from es::tag, the wire name. It differs from the enumerator's
        // name for CommentRemove.
        EXPECT_EQ(v.find("type")->as_string(), es::tag(kind));
        // The value is turned into text and read as a line, so the writer's output has to pass
        // through the same reader as a received line and give an equal event.
        const IcingaEvent again = read_ok(json::to_text(v));
        EXPECT_EQ(again, first) << es::kind_name(kind) << ": " << json::to_text(v);
    }
    const json::Value host_event = serialize(read_ok(object_text(members_of(Kind::AcknowledgementCleared))));
    EXPECT_TRUE(host_event.find("service")->is_null());
    // The state is held as a host state and goes out as its number, with no sign of whether it
    // belongs to a host or a service. The null service beside it is what lets a reader tell.
    EXPECT_EQ(json::to_text(*host_event.find("state")), "1");
    // The source has the integer 0, but timestamps are written as floating point, so the text is
    // not the same as the one that was read.
    EXPECT_EQ(json::to_text(*serialize(read_ok(object_text(members_of(Kind::ObjectDeleted)))).find("timestamp")),
              "0.0");
    EXPECT_EQ(serialize(read_ok(object_text(members_of(Kind::CommentRemove)))).find("type")->as_string(),
              "CommentRemoved");
    // Pending has to return as 99, its wire number.
    EXPECT_EQ(json::to_text(*serialize(read_ok(object_text(apply(members_of(Kind::StateChange), Op::Set, "state",
                                                                  "99"))))
                                 .find("state")),
              "99");
}

// Checks the diagnostic form in its one-line and its spread-out layout.
TEST(IcingaEvent, DiagnosticText) {
    const IcingaEvent e = read_ok(object_text(members_of(Kind::ObjectDeleted)));
    // The 53 characters end with the first character of the timestamp, so the test fixes the names
    // and the layout before it but not how the rest of the time is printed.
    EXPECT_EQ(es::diagnostic(e, false).substr(0, 53), "ObjectDeleted(IcingaEventObjectDeleted { timestamp: 1");
    const IcingaEvent r = read_ok(object_text(members_of(Kind::CommentRemove)));
    // Both names show here: the enumerator CommentRemove outside, and the record type
    // IcingaEventCommentRemoved inside.
    EXPECT_TRUE(es::diagnostic(r, false).starts_with("CommentRemove(IcingaEventCommentRemoved { timestamp: "));
    const std::string pretty = es::diagnostic(e, true);
    // With the flag set to true, the fields are put on lines of their own, indented by four
    // spaces.
    EXPECT_NE(pretty.find("\n    "), std::string::npos) << pretty;
}

// Reads a captured stream, one event per line, and checks that each event survives being written
// and read again.
TEST(IcingaEvent, RealIcinga213Stream) {
    std::ifstream in(std::string(OSTREL_TEST_DATA_DIR) + "/icinga-2.13/events.ndjson");
    // Stops at once if the file cannot be opened, because the loop would then run zero times and
    // report only a wrong count.
    ASSERT_TRUE(in.good());
    std::string line;
    // Indexed by the Kind number, so it needs one slot for each of the fifteen kinds.
    std::vector<int> per_kind(15, 0);
    int lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        auto e = read_event_line(line);
        // The test stops at the first bad line, since the event is used right after, and the
        // message gives the line's number in the file.
        ASSERT_TRUE(e.has_value()) << "line " << lines << ": " << e.error().to_string();
        ++per_kind[static_cast<std::size_t>(e->kind())];
        auto again = read_event_line(json::to_text(serialize(*e)));
        ASSERT_TRUE(again.has_value()) << again.error().to_string();
        // Compares the second writing with the first and not with the captured line, whose text
        // may differ without any loss, for example 0 written as 0.0 or a missing service written
        // as null.
        EXPECT_EQ(json::to_text(serialize(*again)), json::to_text(serialize(*e)));
    }
    // The count belongs to the captured file and must be changed with it. It also catches a file
    // that was cut short, which would otherwise pass line by line.
    EXPECT_EQ(lines, 169);
    // Every kind but notifications (the captured server sent none) occurs.
    for (std::size_t i = 0; i < 15; ++i) {
        // Two truth values are compared, so the check works both ways: each other kind must occur
        // at least once, and a Notification must not occur at all. A capture that includes one
        // would fail here.
        EXPECT_EQ(per_kind[i] > 0, static_cast<Kind>(i) != Kind::Notification) << es::kind_name(static_cast<Kind>(i));
    }
}

}  // namespace
