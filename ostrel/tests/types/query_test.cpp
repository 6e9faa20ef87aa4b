// Reading whole reply bodies: the envelope, query entries, metadata, action statuses, failure paths, and
// the replies of a real Icinga 2.13.
#include "ostrel/types/query.hpp"

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ostrel/types/action.hpp"
#include "ostrel/types/metadata.hpp"
#include "ostrel/types/monitoring_objects/host.hpp"
#include "ostrel/types/monitoring_objects/service.hpp"
#include "ostrel/types/runtime_objects/downtime.hpp"
#include "support/record_fixtures.hpp"
#include "support/reply.hpp"

namespace {

using namespace ostrel_test;
using ostrel::types::action::StatusResponse;
using ostrel::types::monitoring_objects::host::IcingaHost;
using ostrel::types::monitoring_objects::service::IcingaService;
using ostrel::types::query::QueryResultObject;
using ostrel::types::query::read_reply;
using ostrel::types::query::ResultsWrapper;
using ostrel::types::runtime_objects::downtime::IcingaDowntime;
using ActionReply = ResultsWrapper<StatusResponse>;
using HostReply = ResultsWrapper<QueryResultObject<IcingaHost>>;
using ServiceReply = ResultsWrapper<QueryResultObject<IcingaService>>;
using DowntimeReply = ResultsWrapper<QueryResultObject<IcingaDowntime>>;
namespace enums = ostrel::types::enums;

// A file that cannot be opened is recorded by a non-fatal EXPECT, since gtest's ASSERT macros
// cannot be used in a function that returns a value. The result is then an empty string, which the
// readers report as an unexpected end of input. Binary mode keeps the bytes free of newline
// translation.
std::string read_file(const std::string& name) {
    std::ifstream in(std::string(OSTREL_TEST_DATA_DIR) + "/icinga-2.13/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A query entry around a minimal downtime.
std::string downtime_entry(const std::string& meta, const std::string& name = R"("d")") {
    // Both arguments are pasted in as raw JSON, so a string must bring its own quotes. That also
    // lets a caller smuggle in extra members: the name `"d","name":"again"` yields an entry with
    // two `name` keys.
    return R"({"attrs":)" + object_text(downtime_members()) + R"(,"joins":{},"meta":)" + meta + R"(,"name":)" +
           name + R"(,"type":"Downtime"})";
}

TEST(ReadReply, Envelope) {
    // An empty result list is a successful reply, not a failure.
    auto empty = read_reply<ActionReply>(R"({"results":[]})");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->results.empty());

    // Leading blanks, undeclared keys on either side of `results` and inside an entry, and text
    // after the closing brace are all tolerated: reading stops once the first value is complete.
    auto extra = read_reply<ActionReply>(
        R"(  {"before":{"a":[1,{"b":null}]},"results":[{"code":200,"status":"ok","x":1}],"after":"x"} trailing )");
    ASSERT_TRUE(extra.has_value()) << extra.error().to_string();
    ASSERT_EQ(extra->results.size(), 1U);
    EXPECT_EQ(extra->results[0], (StatusResponse{200.0, "ok"}));

    // Structs may also arrive as arrays, matched by position. The outer array is the wrapper with
    // its single field, the next is the result list, and the innermost holds code and then status.
    auto array_form = read_reply<ActionReply>(R"([[[409.5,"conflict"]]])");
    ASSERT_TRUE(array_form.has_value()) << array_form.error().to_string();
    EXPECT_EQ(array_form->results[0], (StatusResponse{409.5, "conflict"}));

    auto escaped = read_reply<ActionReply>(R"({"res\u0075lts":[{"code":1,"st\u0061tus":"caf\u00e9 \ud83d\ude00"}]})");
    ASSERT_TRUE(escaped.has_value()) << escaped.error().to_string();
    EXPECT_EQ(escaped->results[0].status, "caf\xC3\xA9 \xF0\x9F\x98\x80");

    // An undeclared value is skipped at any depth.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    // These 300 levels pass because the value is skipped, not kept. The NestingLimit test shows
    // that 130 levels fail inside a declared attribute.
    EXPECT_TRUE(read_reply<ActionReply>(R"({"x":)" + deep + R"(,"results":[]})").has_value());
}

TEST(ReadReply, QueryEntriesAndMetadata) {
    // An empty metadata object is enough, as both of its fields are optional. The next reply shows
    // that an explicit null means the same as a missing key.
    auto plain = read_reply<DowntimeReply>(R"({"results":[)" + downtime_entry("{}") + "]}");
    ASSERT_TRUE(plain.has_value()) << plain.error().to_string();
    EXPECT_EQ(plain->results[0].name, "d");
    EXPECT_EQ(plain->results[0].object_type, enums::object_type::IcingaObjectType::Downtime);
    EXPECT_FALSE(plain->results[0].meta.used_by || plain->results[0].meta.location);

    auto nulls = read_reply<DowntimeReply>(R"({"results":[)" + downtime_entry(R"({"used_by":null,"location":null})") +
                                           "]}");
    ASSERT_TRUE(nulls.has_value()) << nulls.error().to_string();
    EXPECT_FALSE(nulls->results[0].meta.used_by || nulls->results[0].meta.location);

    // The two `used_by` entries cover both forms. Keys of an object may come in any order, here
    // `type` before `name`, but the array form is fixed as name and then type.
    auto full = read_reply<DowntimeReply>(
        R"({"results":[)" +
        downtime_entry(R"({"used_by":[{"type":"Host","name":"a"},["b","Service"]],"location":)" +
                       source_location_text + "}") +
        "]}");
    ASSERT_TRUE(full.has_value()) << full.error().to_string();
    const auto& meta = full->results[0].meta;
    // The size check below dereferences the optional, so its presence has to be a fatal check.
    ASSERT_TRUE(meta.used_by.has_value());
    ASSERT_EQ(meta.used_by->size(), 2U);
    EXPECT_EQ((*meta.used_by)[0].name, "a");
    EXPECT_EQ((*meta.used_by)[0].object_type, enums::object_type::IcingaObjectType::Host);
    EXPECT_EQ((*meta.used_by)[1].name, "b");
    EXPECT_EQ((*meta.used_by)[1].object_type, enums::object_type::IcingaObjectType::Service);
    ASSERT_TRUE(meta.location.has_value());
    EXPECT_EQ(meta.location->first_line, 3U);

    // In array form both metadata positions must be filled, with null standing for absent. The
    // failure table below has the one-element counterpart, `[null]`, which is refused for its
    // length.
    auto meta_array = read_reply<DowntimeReply>(R"({"results":[)" + downtime_entry(R"([null,null])") + "]}");
    ASSERT_TRUE(meta_array.has_value()) << meta_array.error().to_string();
}

TEST(ReadReply, Failures) {
    const std::string good_entry = downtime_entry("{}");
    struct Case {
        std::string body;
        std::string message;
        std::string path;
    };
    // The path names the place that failed: `.` is the reply itself, a wrong value is reported at
    // the value, and a missing or duplicate field at the object that should hold it. A key that
    // breaks off shows as `?`. In the row with `{"attrs":{}}`, the downtime's own missing `type`
    // is reported before the entry's other missing fields. A skipped value must still be valid
    // JSON, hence the failure at `x`, and variant names are case-sensitive, so `host` is unknown
    // although `Host` is listed.
    const Case cases[] = {
        {"", "EOF while parsing a value", "."},
        {" \n\t ", "EOF while parsing a value", "."},
        {"null", "invalid type: null, expected struct ResultsWrapper", "."},
        {R"("results")", "invalid type: string \"results\", expected struct ResultsWrapper", "."},
        {R"({"Results":[]})", "missing field `results`", "."},
        {R"({"results":[],"results":[]})", "duplicate field `results`", "."},
        {"[]", "invalid length 0, expected struct ResultsWrapper with 1 element", "."},
        {R"({"results":{}})", "invalid type: map, expected a sequence", "results"},
        {R"({"results":[],"x":tru})", "expected ident", "x"},
        {R"({"results":[1]})", "invalid type: integer `1`, expected struct QueryResultObject", "results[0]"},
        {R"({"results":[)" + good_entry + R"(,{"attrs":{}}]})", "missing field `type`", "results[1].attrs"},
        {R"({"results":[{"meta":{},"name":"n","type":"Downtime"}]})", "missing field `attrs`", "results[0]"},
        {R"({"results":[{"attrs":)" + object_text(downtime_members()) + R"(,"name":"n","type":"Downtime"}]})",
         "missing field `meta`", "results[0]"},
        {R"({"results":[)" + good_entry + "," + good_entry + "," + good_entry + "," +
             downtime_entry("{}", R"("d","name":"again")") + "]}",
         "duplicate field `name`", "results[3]"},
        {R"({"results":[)" + downtime_entry("{}", "5") + "]}", "invalid type: integer `5`, expected a string",
         "results[0].name"},
        {R"({"results":[)" + downtime_entry(R"("m")") + "]}",
         "invalid type: string \"m\", expected struct IcingaMetadata", "results[0].meta"},
        {R"({"results":[)" + downtime_entry(R"([null])") + "]}",
         "invalid length 1, expected struct IcingaMetadata with 2 elements", "results[0].meta"},
        {R"({"results":[)" + downtime_entry(R"({"used_by":[{"name":"a"}]})") + "]}", "missing field `type`",
         "results[0].meta.used_by[0]"},
        {R"({"results":[)" + downtime_entry(R"({"used_by":[["a"]]})") + "]}",
         "invalid length 1, expected struct IcingaObject with 2 elements", "results[0].meta.used_by[0]"},
        {R"({"results":[)" + downtime_entry(R"({"used_by":[{"name":"a","type":"host"}]})") + "]}",
         "unknown variant `host`, expected one of `Host`, `Service`, `CheckResult`, `PerfdataValue`, `Comment`, "
         "`Dependency`, `Notification`, `Function`, `CheckCommand`, `NotificationCommand`, `EventCommand`, "
         "`HostGroup`, `ServiceGroup`, `UserGroup`, `Endpoint`, `TimePeriod`, `Zone`, `User`, `ScheduledDowntime`, "
         "`Downtime`, `ApiUser`",
         "results[0].meta.used_by[0].type"},
        {R"({"results":[)" + downtime_entry(R"({"location":{"path":"p","first_line":-1}})") + "]}",
         "invalid value: integer `-1`, expected u64", "results[0].meta.location.first_line"},
        {R"({"results":[)" + downtime_entry(R"({"location":{"path":"p"}})") + "]}", "missing field `first_line`",
         "results[0].meta.location"},
        {R"({"results":[{"attrs":)" + object_text(downtime_members()) + R"(,"meta":{},"name":"n","type":"Host1"}]})",
         "unknown variant `Host1`, expected one of `Host`, `Service`, `CheckResult`, `PerfdataValue`, `Comment`, "
         "`Dependency`, `Notification`, `Function`, `CheckCommand`, `NotificationCommand`, `EventCommand`, "
         "`HostGroup`, `ServiceGroup`, `UserGroup`, `Endpoint`, `TimePeriod`, `Zone`, `User`, `ScheduledDowntime`, "
         "`Downtime`, `ApiUser`",
         "results[0].type"},
        {R"({"results":[{"att)", "EOF while parsing a string", "results[0].?"},
        {R"({"results":[{"attrs" {}}]})", "expected `:`", "results[0]"},
    };
    for (const auto& c : cases) {
        // Bodies here can hold whole downtimes, so only the first 200 characters are passed on.
        // substr returns a shorter body unchanged, and the empty body in the first row is fine
        // too, because position 0 is always valid.
        expect_reply_failure<DowntimeReply>(c.body, c.message, c.path, c.body.substr(0, 200));
    }
}

TEST(ReadReply, ActionStatusFailures) {
    struct Case {
        std::string body;
        std::string message;
        std::string path;
    };
    // Values are not converted, so the string "200" is no number, and a repeated key fails even
    // when both values agree. With `code` and `status` both missing, `code` is named. For broken
    // punctuation the path depends on the level: inside an entry it ends in `.?` because the next
    // key was never read, between entries it is `results`, and in the outermost object it is just
    // `?`.
    const Case cases[] = {
        {R"({"results":[{"code":"200","status":"ok"}]})", "invalid type: string \"200\", expected f64",
         "results[0].code"},
        {R"({"results":[{"code":200,"status":null}]})", "invalid type: null, expected a string", "results[0].status"},
        {R"({"results":[{"status":"ok"}]})", "missing field `code`", "results[0]"},
        {R"({"results":[{"x":1}]})", "missing field `code`", "results[0]"},
        {R"({"results":[{"code":200}]})", "missing field `status`", "results[0]"},
        {R"({"results":[{"code":200,"code":200,"status":"ok"}]})", "duplicate field `code`", "results[0]"},
        {R"({"results":[[200]]})", "invalid length 1, expected struct StatusResponse with 2 elements", "results[0]"},
        {R"({"results":[true]})", "invalid type: boolean `true`, expected struct StatusResponse", "results[0]"},
        {R"({"results":[{"code":1 "status":"s"}]})", "expected `,` or `}`", "results[0].?"},
        {R"({"results":[{"code":1,"status":"s",}]})", "trailing comma", "results[0].?"},
        {R"({"results":[{"code":1,"status":"s"},]})", "trailing comma", "results"},
        {R"({"results":[{"code":1,"status":"s"} {}]})", "expected `,` or `]`", "results"},
        {R"({"results":[{"code":1,"status":"s"}] "x":1})", "expected `,` or `}`", "?"},
    };
    for (const auto& c : cases) {
        expect_reply_failure<ActionReply>(c.body, c.message, c.path, c.body);
    }
}

TEST(ReadReply, FailureTextHasPathAndPosition) {
    // The newline starts a second line, and a missing field can only be known at the closing
    // brace: `{"code":200}` puts that brace at column 12.
    auto r = read_reply<ActionReply>("{\"results\":[\n{\"code\":200}]}");
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().to_string(), "results[0]: missing field `status` at line 2 column 12");
    // A failure at the top level has no path in front of its text, although the tables above spell
    // that path as `.`.
    auto top = read_reply<ActionReply>("null");
    ASSERT_FALSE(top.has_value());
    EXPECT_EQ(top.error().to_string(), "invalid type: null, expected struct ResultsWrapper at line 1 column 4");
    // The input ends inside a key, so the key is shown as `?`. The column is that of the last
    // character present, the sixteenth.
    auto key = read_reply<ActionReply>(R"({"results":[{"co)");
    ASSERT_FALSE(key.has_value());
    EXPECT_EQ(key.error().to_string(), "results[0].?: EOF while parsing a string at line 1 column 16");
    // The exact column depends on the text the fixtures produce before `address`, so only the part
    // up to the column number is compared.
    auto attr = read_reply<HostReply>(
        reply_with_attrs(object_text(apply(host_members(), Op::Set, "address", "1")), "Host"));
    ASSERT_FALSE(attr.has_value());
    EXPECT_TRUE(attr.error().to_string().starts_with(
        "results[0].attrs.address: invalid type: integer `1`, expected a string at line 1 column "))
        << attr.error().to_string();
}

TEST(ReadReply, NestingLimit) {
    // The brackets are balanced, so depth is the only thing wrong with this value. It sits in
    // `vars`, which is read and kept, unlike the undeclared value in the Envelope test.
    const std::string deep = std::string(130, '[') + std::string(130, ']');
    auto r = read_reply<HostReply>(reply_with_attrs(object_text(apply(host_members(), Op::Set, "vars", deep)), "Host"));
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().message(), "recursion limit exceeded");
}

TEST(ReadReply, RealIcinga213Replies) {
    auto hosts = read_reply<HostReply>(read_file("hosts.json"));
    ASSERT_TRUE(hosts.has_value()) << hosts.error().to_string();
    // The counts in this test belong to the recorded reply files, so replacing a recording means
    // updating them as well.
    ASSERT_EQ(hosts->results.size(), 10U);
    int without_address = 0;
    int dns_names = 0;
    for (const auto& h : hosts->results) {
        EXPECT_EQ(h.object_type, enums::object_type::IcingaObjectType::Host);
        EXPECT_FALSE(h.attrs.address6.has_value());
        without_address += h.attrs.address ? 0 : 1;
        // Comparing the optional with text is false when there is no address, so the three hosts
        // without one need no separate guard.
        dns_names += h.attrs.address == "dns01.example.com" ? 1 : 0;
        EXPECT_EQ(h.name, h.attrs.checkable.custom_var.config_object.name);
    }
    EXPECT_EQ(without_address, 3);
    EXPECT_EQ(dns_names, 1);

    auto services = read_reply<ServiceReply>(read_file("services.json"));
    ASSERT_TRUE(services.has_value()) << services.error().to_string();
    ASSERT_EQ(services->results.size(), 26U);
    for (const auto& s : services->results) {
        // Icinga names a service object by host and service together, so the entry name must equal
        // both parts joined by `!`, for example `web01!ping`. For hosts, checked above, the entry
        // name and the object's own name are the same.
        EXPECT_EQ(s.name, s.attrs.host_name.text() + "!" + s.attrs.checkable.custom_var.config_object.name);
    }

    auto downtimes = read_reply<DowntimeReply>(read_file("downtimes.json"));
    ASSERT_TRUE(downtimes.has_value()) << downtimes.error().to_string();
    ASSERT_EQ(downtimes->results.size(), 4U);
    EXPECT_EQ(downtimes->results[0].attrs.author, "quorvix");
    // The first downtime is for a host alone, so it has no service name; the second one belongs to
    // a service.
    EXPECT_FALSE(downtimes->results[0].attrs.service_name.has_value());
    EXPECT_EQ(downtimes->results[1].attrs.service_name->text(), "http");

    // This loop only proves that each recording can be read, including those where the action was
    // refused or matched nothing. The name is in the message because the files share one
    // assertion.
    for (const char* name : {"action-ack-409.json", "action-ack.json", "action-downtime.json", "action-nomatch.json",
                             "action-pcr.json", "action-reschedule.json", "action-rmdowntime.json",
                             "action-unack.json"}) {
        auto action = read_reply<ActionReply>(read_file(name));
        ASSERT_TRUE(action.has_value()) << name << ": " << action.error().to_string();
    }
    // The result is dereferenced without a check of its own: the fatal assertion in the loop above
    // has already ended the test if this file could not be read.
    auto conflict = read_reply<ActionReply>(read_file("action-ack-409.json"));
    EXPECT_EQ(conflict->results[0], (StatusResponse{409.0, "Service web01!ping is OK."}));
    // One action can report several objects, here five, each with its own status entry.
    EXPECT_EQ(read_reply<ActionReply>(read_file("action-reschedule.json"))->results.size(), 5U);
    // An action that matched no object gives an empty list and not a read failure.
    EXPECT_TRUE(read_reply<ActionReply>(read_file("action-nomatch.json"))->results.empty());
}

TEST(ReadReply, DiagnosticText) {
    auto r = read_reply<ActionReply>(R"({"results":[{"code":200,"status":"ok"}]})");
    ASSERT_TRUE(r.has_value());
    // The code is a floating point number, so 200 from the reply is shown as `200.0`.
    EXPECT_EQ(ostrel::json::diagnostic(*r), R"(ResultsWrapper { results: [StatusResponse { code: 200.0, status: "ok" }] })");
}

}  // namespace
