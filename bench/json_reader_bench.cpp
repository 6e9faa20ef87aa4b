// Decoding a large services reply into typed records, side by side with nlohmann-json and simdjson DOM
// parses of the same bytes. The reply is generated in-process: {"results":[...]} of service objects shaped
// like those of Icinga 2 (flattened checkable, custom variable and configuration levels, a nested check
// result with an untagged command line and performance data), with escaped texts and numbers of every kind.
#include "ostrel/json/json.hpp"
#include "ostrel/types/enums/acknowledgement_type.hpp"
#include "ostrel/types/enums/ha_mode.hpp"
#include "ostrel/types/enums/host_or_service_state.hpp"
#include "ostrel/types/enums/object_type.hpp"
#include "ostrel/types/enums/service_state.hpp"
#include "ostrel/types/enums/state_type.hpp"
#include "ostrel/types/names.hpp"
#include "ostrel/wire.hpp"

#include "heap_policy.hpp"
#include "paired.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>
#include <sys/resource.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <variant>
#include <utility>
#include <vector>

namespace {

namespace json = ostrel::json;
namespace wire = ostrel::wire;
namespace names = ostrel::types::names;
using ostrel::types::enums::acknowledgement_type::IcingaAcknowledgementType;
using ostrel::types::enums::ha_mode::HAMode;
using ostrel::types::enums::host_or_service_state::IcingaHostOrServiceState;
using ostrel::types::enums::object_type::IcingaObjectType;
using ostrel::types::enums::service_state::IcingaServiceState;
using ostrel::types::enums::state_type::IcingaStateType;

// ---- records shaped like the service query reply ----

struct SourceLocation {
    std::string path;
    std::uint64_t first_line = 0, first_column = 0, last_line = 0, last_column = 0;
    static constexpr auto json_record() {
        using R = SourceLocation;
        // Each field ties a member pointer to a name, and that name is also the JSON key unless
        // .key() gives another one, as the records below do for __name and type.
        return json::record("IcingaSourceLocation", json::field<&R::path>("path"),
                            json::field<&R::first_line>("first_line"), json::field<&R::first_column>("first_column"),
                            json::field<&R::last_line>("last_line"), json::field<&R::last_column>("last_column"));
    }
};

// The innermost of the flattened levels. CustomVarObject, Checkable and Service each flatten the
// level below, so these members are read from keys that sit directly in a service's attrs object,
// not from a nested one.
struct ConfigObject {
    std::string full_name, name;
    std::optional<bool> active;
    std::optional<HAMode> ha_mode;
    std::optional<json::Value::Object> original_attributes;
    names::IcingaPackageName package;
    std::optional<bool> paused;
    SourceLocation source_location;
    std::vector<names::IcingaTemplateName> templates;
    std::optional<wire::Timestamp> version;
    std::optional<names::IcingaZoneName> zone;
    static constexpr auto json_record() {
        using R = ConfigObject;
        // The wire has two names for an object: __name is the full one, such as host!service, and
        // name the short one. Only the full name needs .key(), because its member is called
        // full_name. The body writes version as 0 and zone as a string, which is why these two go
        // through wire forms and not the plain reading of their member types.
        return json::record(
            "IcingaConfigObject", json::field<&R::full_name>("full_name").key("__name"), json::field<&R::name>("name"),
            json::field<&R::active>("active"), json::field<&R::ha_mode>("ha_mode"),
            json::field<&R::original_attributes>("original_attributes"), json::field<&R::package>("package"),
            json::field<&R::paused>("paused"), json::field<&R::source_location>("source_location"),
            json::field<&R::templates>("templates"),
            json::field<&R::version, wire::OptionalIcingaTimestamp>("version"),
            json::field<&R::zone, wire::EmptyStringOrParse<names::IcingaZoneName>>("zone"));
    }
};

struct CustomVarObject {
    std::optional<json::Value::Object> vars;
    ConfigObject config_object;
    static constexpr auto json_record() {
        using R = CustomVarObject;
        // With flatten, the name config_object is not a key in the generated JSON: the inner
        // record's fields are looked for beside vars in the same object.
        return json::record("IcingaCustomVarObject", json::field<&R::vars>("vars"),
                            json::flatten<&R::config_object>("config_object"));
    }
};

// The object form of a check command. The generated body writes commands only as a string or an
// array, so this alternative is declared and considered but not filled by these benchmarks.
struct Function {
    std::vector<std::string> arguments;
    bool deprecated = false;
    std::string name;
    bool side_effect_free = false;
    IcingaObjectType object_type{};
    static constexpr auto json_record() {
        using R = Function;
        // The member cannot share its name with the key type in a readable way, so the records
        // here call it object_type and map it back with .key("type").
        return json::record("IcingaFunction", json::field<&R::arguments>("arguments"),
                            json::field<&R::deprecated>("deprecated"), json::field<&R::name>("name"),
                            json::field<&R::side_effect_free>("side_effect_free"),
                            json::field<&R::object_type>("object_type").key("type"));
    }
};

// One element of a command array. There is no tag on the wire, so the kind of JSON value decides
// the alternative: in ["-p",8003,"--ssl",true] the elements become string, integer, string and
// boolean.
struct CommandParameter {
    std::variant<std::string, bool, std::int64_t> value;
    static constexpr auto json_untagged() {
        // The alternatives are listed in the order of the variant's types. Keep the two lists in
        // step when adding one.
        return json::untagged("IcingaCommandParameter", json::alternative<std::string>("String"),
                              json::alternative<bool>("Boolean"), json::alternative<std::int64_t>("Integer"));
    }
};

// A whole command: a JSON string is a shell line, an object is a Function, an array is a list of
// CommandParameter. The three JSON kinds differ, so the first character of the value is enough to
// tell them apart.
struct CommandLine {
    std::variant<std::string, Function, std::vector<CommandParameter>> value;
    static constexpr auto json_untagged() {
        return json::untagged("IcingaCommandLine", json::alternative<std::string>("Shell"),
                              json::alternative<Function>("Function"),
                              json::alternative<std::vector<CommandParameter>>("Exec"));
    }
};

// One measurement in structured form. The thresholds, limits, label and unit are optional, while
// counter and value are plain members with defaults.
struct PerfDataValue {
    IcingaObjectType object_type{};
    bool counter = false;
    double value = 0;
    std::optional<double> crit, warn;
    std::optional<std::string> label;
    std::optional<double> min, max;
    std::optional<std::string> unit;
    static constexpr auto json_record() {
        using R = PerfDataValue;
        // The record name given here is separate from the type written on the wire: the body
        // spells the latter PerfdataValue, and that string is read into object_type.
        return json::record("PerfDataValue", json::field<&R::object_type>("object_type").key("type"),
                            json::field<&R::counter>("counter"), json::field<&R::value>("value"),
                            json::field<&R::crit>("crit"), json::field<&R::warn>("warn"),
                            json::field<&R::label, wire::EmptyStringOrString>("label"), json::field<&R::min>("min"),
                            json::field<&R::max>("max"), json::field<&R::unit, wire::EmptyStringOrString>("unit"));
    }
};

// Strings and objects can be mixed within one performance_data list. The generator does so in
// about half of the services, with an rta string followed by a PerfDataValue object, so the choice
// is made per element and not per list.
struct PerformanceData {
    std::variant<std::string, PerfDataValue> value;
    static constexpr auto json_untagged() {
        return json::untagged("IcingaPerformanceData", json::alternative<std::string>("String"),
                              json::alternative<PerfDataValue>("PerfDataValue"));
    }
};

// The nested last_check_result object. The body writes its keys in another order than the members
// have, for example execution_end before execution_start, so reading it must not depend on
// declaration order.
struct CheckResult {
    bool active = false;
    std::string check_source;
    std::optional<CommandLine> command;
    wire::Timestamp execution_start, execution_end;
    std::uint64_t exit_status = 0;
    std::string output;
    std::optional<std::vector<PerformanceData>> performance_data;
    // The body writes 99 here, while state is 0 to 3. The enum's reading has to accept 99 too, or
    // check_reads_whole_body aborts the program.
    IcingaServiceState previous_hard_state{};
    wire::Timestamp schedule_start, schedule_end;
    std::string scheduling_source;
    IcingaServiceState state{};
    std::optional<wire::Duration> ttl;
    IcingaObjectType object_type{};
    // Free-form objects, kept as generic JSON values and not as a record, so that their keys need
    // no declaration.
    std::optional<json::Value::Object> vars_before, vars_after;
    static constexpr auto json_record() {
        using R = CheckResult;
        return json::record(
            "IcingaCheckResult", json::field<&R::active>("active"), json::field<&R::check_source>("check_source"),
            json::field<&R::command>("command"), json::field<&R::execution_start>("execution_start"),
            json::field<&R::execution_end>("execution_end"), json::field<&R::exit_status>("exit_status"),
            json::field<&R::output>("output"), json::field<&R::performance_data>("performance_data"),
            json::field<&R::previous_hard_state>("previous_hard_state"),
            json::field<&R::schedule_start>("schedule_start"), json::field<&R::schedule_end>("schedule_end"),
            json::field<&R::scheduling_source>("scheduling_source"), json::field<&R::state>("state"),
            json::field<&R::ttl, wire::OptionalSecondsAsDuration>("ttl").optional(),
            json::field<&R::object_type>("object_type").key("type"), json::field<&R::vars_before>("vars_before"),
            json::field<&R::vars_after>("vars_after"));
    }
};

using OptTs = wire::OptionalIcingaTimestamp;
using OptText = wire::EmptyStringOrString;
using OptSeconds = wire::OptionalSecondsAsDuration;
// Takes the name type as its parameter because each optional name has a type of its own. The body
// exercises the empty string with check_period, command_endpoint and event_command.
template <class N>
using OptName = wire::EmptyStringOrParse<N>;

// The widest level, and the middle of the flattening: Service flattens this record, which flattens
// CustomVarObject, which flattens ConfigObject. The key zone in attrs therefore ends up in
// checkable.custom_var.config_object.zone.
struct Checkable {
    CustomVarObject custom_var;
    IcingaAcknowledgementType acknowledgement{};
    std::optional<wire::Timestamp> acknowledgement_expiry, acknowledgement_last_change;
    std::optional<std::string> action_url;
    std::uint64_t check_attempt = 0;
    names::IcingaCheckCommandName check_command;
    std::optional<wire::Duration> check_interval;
    std::optional<names::IcingaTimePeriodName> check_period;
    std::optional<wire::Duration> check_timeout;
    std::optional<names::IcingaEndpointName> command_endpoint;
    std::uint64_t downtime_depth = 0;
    bool enable_active_checks = false, enable_event_handler = false, enable_flapping = false,
         enable_notifications = false, enable_passive_checks = false, enable_perfdata = false;
    std::optional<names::IcingaEventCommandName> event_command;
    // A monostate carries no data, so this member can only tell absent from present. The body
    // always writes null here.
    std::optional<std::monostate> executions;
    bool flapping = false;
    double flapping_current = 0;
    std::optional<std::vector<IcingaHostOrServiceState>> flapping_ignore_states;
    std::optional<wire::Timestamp> flapping_last_change;
    double flapping_threshold = 0, flapping_threshold_low = 0, flapping_threshold_high = 0;
    bool force_next_check = false, force_next_notification = false, handled = false;
    std::optional<std::string> icon_image, icon_image_alt;
    wire::Timestamp last_check;
    std::optional<CheckResult> last_check_result;
    wire::Timestamp last_hard_state_change;
    bool last_reachable = false;
    std::optional<wire::Timestamp> last_state_change;
    IcingaStateType last_state_type{};
    std::optional<wire::Timestamp> last_state_unreachable;
    std::uint64_t max_check_attempts = 0;
    std::optional<wire::Timestamp> next_check, next_update;
    std::optional<std::string> notes, notes_url;
    std::optional<wire::Timestamp> previous_state_change;
    bool problem = false;
    std::optional<wire::Duration> retry_interval;
    std::uint64_t severity = 0;
    IcingaStateType state_type{};
    // The trailing underscore is needed because volatile is a C++ keyword; the field below maps
    // the member to the plain key.
    bool volatile_ = false;

    static constexpr auto json_record() {
        using R = Checkable;
        using json::field;
        // The second template argument of field chooses a wire form where the member's own type
        // does not say how to read the value, as with timestamps written as 0 and texts written as
        // an empty string. A new member needs an entry here, or it keeps its default and its key
        // is not decoded.
        return json::record(
            "IcingaCheckable", json::flatten<&R::custom_var>("custom_var"),
            field<&R::acknowledgement>("acknowledgement"),
            field<&R::acknowledgement_expiry, OptTs>("acknowledgement_expiry"),
            field<&R::acknowledgement_last_change, OptTs>("acknowledgement_last_change"),
            field<&R::action_url, OptText>("action_url"), field<&R::check_attempt>("check_attempt"),
            field<&R::check_command>("check_command"),
            field<&R::check_interval, OptSeconds>("check_interval").optional(),
            field<&R::check_period, OptName<names::IcingaTimePeriodName>>("check_period"),
            field<&R::check_timeout, OptSeconds>("check_timeout").optional(),
            field<&R::command_endpoint, OptName<names::IcingaEndpointName>>("command_endpoint"),
            field<&R::downtime_depth>("downtime_depth"), field<&R::enable_active_checks>("enable_active_checks"),
            field<&R::enable_event_handler>("enable_event_handler"), field<&R::enable_flapping>("enable_flapping"),
            field<&R::enable_notifications>("enable_notifications"),
            field<&R::enable_passive_checks>("enable_passive_checks"), field<&R::enable_perfdata>("enable_perfdata"),
            field<&R::event_command, OptName<names::IcingaEventCommandName>>("event_command"),
            field<&R::executions, json::form::Optional<json::form::Unit>>("executions"),
            field<&R::flapping>("flapping"), field<&R::flapping_current>("flapping_current"),
            field<&R::flapping_ignore_states>("flapping_ignore_states"),
            field<&R::flapping_last_change, OptTs>("flapping_last_change"),
            field<&R::flapping_threshold>("flapping_threshold"),
            field<&R::flapping_threshold_low>("flapping_threshold_low"),
            field<&R::flapping_threshold_high>("flapping_threshold_high"),
            field<&R::force_next_check>("force_next_check"),
            field<&R::force_next_notification>("force_next_notification"), field<&R::handled>("handled"),
            field<&R::icon_image, OptText>("icon_image"), field<&R::icon_image_alt, OptText>("icon_image_alt"),
            field<&R::last_check>("last_check"), field<&R::last_check_result>("last_check_result"),
            field<&R::last_hard_state_change>("last_hard_state_change"), field<&R::last_reachable>("last_reachable"),
            field<&R::last_state_change, OptTs>("last_state_change"), field<&R::last_state_type>("last_state_type"),
            field<&R::last_state_unreachable, OptTs>("last_state_unreachable"),
            field<&R::max_check_attempts>("max_check_attempts"), field<&R::next_check, OptTs>("next_check"),
            field<&R::next_update, OptTs>("next_update"), field<&R::notes, OptText>("notes"),
            field<&R::notes_url, OptText>("notes_url"),
            field<&R::previous_state_change, OptTs>("previous_state_change"), field<&R::problem>("problem"),
            field<&R::retry_interval, OptSeconds>("retry_interval").optional(), field<&R::severity>("severity"),
            field<&R::state_type>("state_type"), field<&R::volatile_>("volatile"));
    }
};

// The outermost level of the flattened attrs object. It adds the service's own keys to those of
// the three levels beneath it.
struct Service {
    IcingaObjectType object_type{};
    Checkable checkable;
    std::string display_name;
    std::vector<names::IcingaServiceGroupName> groups;
    names::IcingaHostName host_name;
    IcingaServiceState last_hard_state{}, last_state{};
    std::optional<wire::Timestamp> last_state_critical, last_state_ok, last_state_unknown, last_state_warning;
    IcingaServiceState state{};
    static constexpr auto json_record() {
        using R = Service;
        using json::field;
        // The position of a field in this list need not match the body: display_name, for example,
        // comes there among the Checkable keys.
        return json::record("IcingaService", field<&R::object_type>("object_type").key("type"),
                            json::flatten<&R::checkable>("checkable"), field<&R::display_name>("display_name"),
                            field<&R::groups>("groups"), field<&R::host_name>("host_name"),
                            field<&R::last_hard_state>("last_hard_state"), field<&R::last_state>("last_state"),
                            field<&R::last_state_critical, OptTs>("last_state_critical"),
                            field<&R::last_state_ok, OptTs>("last_state_ok"),
                            field<&R::last_state_unknown, OptTs>("last_state_unknown"),
                            field<&R::last_state_warning, OptTs>("last_state_warning"), field<&R::state>("state"));
    }
};

struct ObjectRef {
    std::string name;
    IcingaObjectType object_type{};
    static constexpr auto json_record() {
        using R = ObjectRef;
        return json::record("IcingaObject", json::field<&R::name>("name"),
                            json::field<&R::object_type>("object_type").key("type"));
    }
};

// The generated meta is an empty object and still has to read without error, so both members are
// optional. As a result, no ObjectRef is built from this body.
struct Metadata {
    std::optional<std::vector<ObjectRef>> used_by;
    std::optional<SourceLocation> location;
    static constexpr auto json_record() {
        using R = Metadata;
        return json::record("IcingaMetadata", json::field<&R::used_by>("used_by"),
                            json::field<&R::location>("location"));
    }
};

// One element of results. The body also sends a joins object for which no field is declared, so
// the reader has to pass over an unknown key once per element.
struct QueryResult {
    Service attrs;
    Metadata meta;
    std::string name;
    IcingaObjectType object_type{};
    static constexpr auto json_record() {
        using R = QueryResult;
        return json::record("QueryResultObject", json::field<&R::attrs>("attrs"), json::field<&R::meta>("meta"),
                            json::field<&R::name>("name"), json::field<&R::object_type>("object_type").key("type"));
    }
};

struct Results {
    std::vector<QueryResult> results;
    static constexpr auto json_record() {
        return json::record("ResultsWrapper", json::field<&Results::results>("results"));
    }
};

// ---- the generated reply ----

std::string make_body(std::size_t target_bytes) {
    // The fixed seed repeats the same sequence of draws on each run, so that runs of one build
    // decode the same input.
    std::mt19937_64 rng(42);
    // Gives 0 to n - 1; n must not be zero, as it is the divisor of the remainder.
    auto pick = [&](std::uint64_t n) { return rng() % n; };
    // fraction(100, 10.0) draws 0 to 99 and gives 0.0 to 9.9 in steps of a tenth.
    auto fraction = [&](std::uint64_t n, double d) { return static_cast<double>(pick(n)) / d; };
    std::string out = R"({"results":[)";
    // The loop stops only after the target is reached, so the last object runs past it. The extra
    // 8 KiB leaves room for that and spares a reallocation of the whole text.
    out.reserve(target_bytes + 8192);
    // The size is tested before each object, so objects are whole and at least target_bytes are
    // written. The opening text is 12 characters long; a target of 12 or less gives an empty
    // results array.
    for (std::size_t i = 0; out.size() < target_bytes; ++i) {
        const std::string host = fmt::format("host {:05} \\u00e9t\\u00e9 \\\"dc{}\\\"", i / 20, i % 7);
        const std::string service = fmt::format("svc-{:03}", i % 20);
        // Successive services lie 0.37 seconds apart, so the digits of the timestamps differ from
        // one object to the next; service 100 is 37 seconds after the first.
        const double t = 1797822474.604004 + static_cast<double>(i) * 0.37;
        const unsigned state = static_cast<unsigned>(pick(4));
        // About one command in three is a bare string and the others are arrays, so both of these
        // CommandLine alternatives occur. The array mixes strings, an integer and a boolean to
        // exercise CommandParameter.
        const std::string command =
            pick(3) == 0 ? R"("dummy")"
                         : fmt::format(R"(["/usr/lib/nagios/plugins/check_http","-H","{}","-p",{},"--ssl",true])",
                                       service, 8000 + i % 1000);
        // Half of the lists hold two strings, the other half a string and an object. The object's
        // value runs from 0.000 to 99.999, and its doubled braces are fmt's way of writing literal
        // ones.
        const std::string perf =
            pick(2) == 0
                ? fmt::format(R"(["time={:.6f}s;1;2;0","size={}B;;;0"])", static_cast<double>(pick(1000)) / 997.0,
                              pick(100000))
                : fmt::format(R"(["rta={}ms",{{"counter":false,"crit":{},"label":"pl","max":100,"min":0,)"
                              R"("type":"PerfdataValue","unit":"%","value":{:.3f},"warn":80}}])",
                              pick(100), 90, static_cast<double>(pick(100000)) / 1000.0);
        // The adjacent raw literals form one format string whose placeholders are filled by
        // position, so a change to the text needs the matching change in the arguments. Literal
        // braces are doubled. The first placeholder is the comma between elements, empty for i =
        // 0. The text covers a surrogate pair, an escaped slash, \n and \t, a negative integer, an
        // exponent and the largest unsigned 64-bit number. For state 3 it writes CRITICAL, problem
        // true and severity 192.
        fmt::format_to(
            std::back_inserter(out),
            R"({}{{"attrs":{{"__name":"{}!{}","acknowledgement":0,"acknowledgement_expiry":0,)"
            R"("acknowledgement_last_change":0,"action_url":"","active":true,"check_attempt":1,)"
            R"("check_command":"http","check_interval":60,"check_period":"","check_timeout":null,)"
            R"("command_endpoint":"","display_name":"{} \ud83d\ude00 on {}","downtime_depth":0,)"
            R"("enable_active_checks":true,"enable_event_handler":true,"enable_flapping":false,)"
            R"("enable_notifications":true,"enable_passive_checks":true,"enable_perfdata":true,)"
            R"("event_command":"","executions":null,"flapping":false,"flapping_current":{},)"
            R"("flapping_ignore_states":null,"flapping_last_change":0,"flapping_threshold":0,)"
            R"("flapping_threshold_high":30,"flapping_threshold_low":25,"force_next_check":false,)"
            R"("force_next_notification":false,"groups":["web","prod\/eu"],"ha_mode":0,"handled":false,)"
            R"("host_name":"{}","icon_image":"","icon_image_alt":"","last_check":{:.6f},)"
            R"("last_check_result":{{"active":true,"check_source":"master-1.example.org","command":{},)"
            R"("execution_end":{:.6f},"execution_start":{:.6f},"exit_status":{},)"
            R"("output":"HTTP {} - {} bytes in {:.3f} second response time\n<b>detail</b>\ttab","performance_data":{},)"
            R"("previous_hard_state":99,"schedule_end":{:.6f},"schedule_start":{:.6f},)"
            R"("scheduling_source":"master-1.example.org","state":{},"ttl":0,"type":"CheckResult",)"
            R"("vars_after":{{"attempt":1,"reachable":true,"state":{},"state_type":1}},)"
            R"("vars_before":{{"attempt":1,"reachable":true,"state":0,"state_type":1}}}},)"
            R"("last_hard_state":{},"last_hard_state_change":{:.6f},"last_reachable":true,"last_state":{},)"
            R"("last_state_change":{:.6f},"last_state_critical":0,"last_state_ok":{:.6f},"last_state_type":1,)"
            R"("last_state_unknown":0,"last_state_unreachable":0,"last_state_warning":0,"max_check_attempts":3,)"
            R"("name":"{}","next_check":{:.6f},"next_update":{:.7f},"notes":"","notes_url":"",)"
            R"("original_attributes":null,"package":"_etc","paused":false,"previous_state_change":{:.6f},)"
            R"("problem":{},"retry_interval":30,"severity":{},)"
            R"("source_location":{{"first_column":1,"first_line":{},"last_column":21,"last_line":{},)"
            R"("path":"/etc/icinga2/conf.d/services.conf"}},"state":{},"state_type":1,)"
            R"("templates":["{}","generic-service"],"type":"Service",)"
            R"("vars":{{"http_vhost":"{}.example.org","http_port":{},"offset":-{},"ratio":{}e-3,)"
            R"("big":18446744073709551615,"tags":["a","b",null,1.5],"nested":{{"k":{{"v":[]}}}}}},)"
            R"("version":0,"volatile":false,"zone":"master"}},"joins":{{}},"meta":{{}},"name":"{}!{}","type":"Service"}})",
            i == 0 ? "" : ",", host, service, service, host, fraction(100, 10.0), host, t, command, t, t - 0.2,
            state, state == 0 ? "OK" : "CRITICAL", pick(100000), static_cast<double>(pick(5000)) / 1000.0, perf,
            t, t - 0.25, state, state, state, t - 3600.0, state, t - 3600.0, t, service, t + 60.0, t + 120.0,
            t - 7200.0, state != 0 ? "true" : "false", state * 64, 10 + i % 400, 10 + i % 400, state, service, host,
            8000 + i % 1000, pick(1000), pick(1000), host, service);
    }
    // Closes the array and the envelope. Without this the text would not be valid JSON.
    out += "]}";
    return out;
}

// Built on the first call and kept until the process ends, so the rows share the same bytes and
// the returned reference stays valid. The target is 40 << 20, or 41943040 bytes; every caller
// fetches the text before its timed loop, which keeps the generation out of the measurements.
const std::string& body() {
    static const std::string b = make_body(40U << 20U);
    return b;
}

// On Linux ru_maxrss is in KiB. It is the highest value the process has reached and does not fall
// again, so it includes the body and whatever earlier rows used. The zeroed struct makes a failed
// call report 0.
long peak_rss_kib() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The static initialiser runs the trial decode once per process, however many rows call this. It
// aborts on an error, so the timed loops can use their results without testing them, as
// BM_TypedDecode does with r->results.
void check_reads_whole_body() {
    static const bool checked = [] {
        auto r = json::read_from_text<Results>(body());
        if (!r) {
            fmt::print(stderr, "the generated body does not read: {}\n", r.error().to_string());
            std::abort();
        }
        return true;
    }();
    (void)checked;
}

/// With the heap kept, one untimed decode puts the memory in place before the timed loop.
void warm_up(const bench::HeapPolicy& policy) {
    // With the default policy there is nothing to prepare, as freed memory of this size goes back
    // to the kernel anyway.
    if (policy.kept()) {
        // The result is released at the end of this block, before the caller's loop starts, so the
        // first timed decode finds its pages already mapped in the heap.
        auto r = json::read_from_text<Results>(body());
        benchmark::DoNotOptimize(r);
    }
}

// The check comes before the policy, so the body and the trial decode are allocated with the
// allocator's defaults. The library may call this function several times while it looks for an
// iteration count; each call sets the policy, warms up and restores the defaults again.
void BM_TypedDecode(benchmark::State& state, bench::Heap heap) {
    check_reads_whole_body();
    // This has to be a named variable: the destructor restores the defaults, so a temporary would
    // undo the policy before the loop.
    const bench::HeapPolicy policy(heap);
    warm_up(policy);
    const std::string& b = body();
    std::size_t services = 0;
    for (auto _ : state) {
        // The result goes out of scope at the end of each iteration with the clock running, so
        // this row times decoding and release together.
        auto r = json::read_from_text<Results>(b);
        services = r->results.size();
        benchmark::DoNotOptimize(r);
    }
    // The total over all iterations, from which the library derives a rate: 10 iterations over 40
    // MiB count as 400 MiB.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(b.size()));
    state.counters["services"] = static_cast<double>(services);
    state.counters["body_MiB"] = static_cast<double>(b.size()) / (1U << 20U);
    // Converts KiB to MiB, so 524288 becomes 512.
    state.counters["peak_rss_MiB"] = static_cast<double>(peak_rss_kib()) / 1024.0;
    // The size of one record in the results vector itself. Memory that its strings and vectors
    // allocate elsewhere is not included.
    state.counters["record_bytes"] = static_cast<double>(sizeof(QueryResult));
}

// The same decoding with the previous result released outside the timed region.
void BM_TypedDecodeExcludingRelease(benchmark::State& state, bench::Heap heap) {
    check_reads_whole_body();
    const bench::HeapPolicy policy(heap);
    warm_up(policy);
    const std::string& b = body();
    for (auto _ : state) {
        auto r = json::read_from_text<Results>(b);
        // The clock stops while the result is still alive, so that the release on the next line is
        // not counted.
        state.PauseTiming();
        // Assigning an error destroys the decoded records held by r. What is left for the end of
        // the scope, inside the timed region, is only the small error object.
        r = tl::unexpected(json::Error(""));
        // Timing has to run again before the loop goes round, as the library expects a running
        // timer there.
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(b.size()));
}

// Reads the same records as BM_TypedDecode, which leaves the second argument at its default. No
// heap policy is set here, so the row to compare it with is heap_returned.
void BM_TypedDecodeWithoutPaths(benchmark::State& state) {
    check_reads_whole_body();
    const std::string& b = body();
    for (auto _ : state) {
        auto r = json::read_from_text<Results>(b, json::Paths::untracked);
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(b.size()));
}

// Builds a generic json::Value tree and no records. It runs with the allocator's defaults, and the
// release of the tree is timed.
void BM_GenericValue(benchmark::State& state) {
    const std::string& b = body();
    for (auto _ : state) {
        auto r = json::parse_value(b);
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(b.size()));
}

// With `release_timed` false, each document is released outside the timed region, beside
// BM_TypedDecodeExcludingRelease.
void BM_NlohmannDom(benchmark::State& state, bench::Heap heap, bool release_timed) {
    const bench::HeapPolicy policy(heap);
    const std::string& b = body();
    // Does the work of warm_up with nlohmann's own parse, because the heap should be grown by the
    // allocations this row will repeat and not by those of the records.
    if (policy.kept()) {
        auto j = nlohmann::json::parse(b);
        benchmark::DoNotOptimize(j);
    }
    for (auto _ : state) {
        auto j = nlohmann::json::parse(b);
        if (!release_timed) {
            // The document is moved into a local that is destroyed within the pause. Moving leaves
            // j null, so its own destruction in the timed region has nothing to free.
            state.PauseTiming();
            { const nlohmann::json released = std::move(j); }
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(j);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(b.size()));
}

void BM_SimdjsonDom(benchmark::State& state) {
    const std::string& b = body();
    // simdjson reads past the end of its input and needs padding there, so the body is copied into
    // a padded buffer once, outside the loop.
    const simdjson::padded_string padded(b);
    // Declared outside the loop so that its buffers are reused. The element refers to memory owned
    // by the parser and is valid only until the next parse, which is why the parser must outlive
    // it.
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element doc;
        if (parser.parse(padded).get(doc) != simdjson::SUCCESS) {
            state.SkipWithError("simdjson failed");
            // SkipWithError only marks the row as failed; the loop has to be left explicitly.
            break;
        }
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(b.size()));
}

// Our records, nlohmann's DOM and simdjson's DOM read in turns: the ratios of this row do not move with the
// host's speed.
void BM_Paired(benchmark::State& state, bench::Heap heap) {
    check_reads_whole_body();
    const bench::HeapPolicy policy(heap);
    const std::string& b = body();
    // The lambda returns its result and does not drop it, so that run_paired can stop its clock
    // before the records are destroyed. The records come first among the contenders, so the row's
    // time and its ratios are based on them.
    bench::run_against_dom_parsers(state, b, [&b] { return json::read_from_text<Results>(b); });
}

// Skipping the whole body (the envelope declares no field): the reader's floor.
struct Nothing {
    // With no field declared, every key of the envelope is unknown, and the results array is
    // passed over as a single value.
    static constexpr auto json_record() { return json::record("Nothing"); }
};

// No record is filled here, so the difference from BM_TypedDecodeWithoutPaths and BM_TypedDecode
// shows what building the typed records costs on top of getting through the text.
void BM_SkipOnly(benchmark::State& state) {
    const std::string& b = body();
    for (auto _ : state) {
        auto r = json::read_from_text<Nothing>(b);
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(b.size()));
}

}  // namespace

using bench::Heap;
// The second macro argument only names the row, giving BM_TypedDecode/heap_returned; the arguments
// after it are passed on behind state. MinTime is in seconds, while Unit affects only how times
// are printed.
BENCHMARK_CAPTURE(BM_TypedDecode, heap_returned, Heap::returned)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// Registered after the heap_returned row and run after it by default. Its peak_rss_MiB can
// therefore not be lower than that row's, as the peak belongs to the process.
BENCHMARK_CAPTURE(BM_TypedDecode, heap_kept, Heap::kept)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_TypedDecodeExcludingRelease, heap_returned, Heap::returned)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(BM_TypedDecodeExcludingRelease, heap_kept, Heap::kept)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TypedDecodeWithoutPaths)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GenericValue)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// The final true is release_timed: freeing the DOM counts, as freeing the records does in
// BM_TypedDecode.
BENCHMARK_CAPTURE(BM_NlohmannDom, heap_returned, Heap::returned, true)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_NlohmannDom, heap_kept, Heap::kept, true)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// With false, freeing the DOM is left out, so this row belongs beside
// BM_TypedDecodeExcludingRelease with the same heap policy.
BENCHMARK_CAPTURE(BM_NlohmannDom, excluding_release_heap_returned, Heap::returned, false)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(BM_NlohmannDom, excluding_release_heap_kept, Heap::kept, false)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_SimdjsonDom)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// UseManualTime is required because run_paired reports its time through SetIterationTime;
// otherwise the row would show all three decoders together. The iteration count is fixed, and the
// starting decoder moves on by one each time: over 8 iterations the three start 3, 3 and 2 times.
// A multiple of 3 would make that even.
BENCHMARK_CAPTURE(BM_Paired, heap_returned, Heap::returned)
    ->UseManualTime()
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Paired, heap_kept, Heap::kept)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

// Half the minimum time of the other rows that set one.
BENCHMARK(BM_SkipOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0);

BENCHMARK_MAIN();
