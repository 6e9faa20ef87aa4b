// Check, notification, flapping and acknowledgement state shared by hosts and services.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ostrel/json/record.hpp"
#include "ostrel/types/common/check_result.hpp"
#include "ostrel/types/common/custom_var_object.hpp"
#include "ostrel/types/enums/acknowledgement_type.hpp"
#include "ostrel/types/enums/host_or_service_state.hpp"
#include "ostrel/types/enums/state_type.hpp"
#include "ostrel/types/names.hpp"
#include "ostrel/wire.hpp"

namespace ostrel::types::common::checkable {

/// The content of "executions", which the API never fills: only null is accepted, so a read field is
/// always none.
struct IcingaExecutions {
    // There is nothing to compare, so two values are equal whenever both exist; an optional of
    // this type differs only by being set or not.
    friend bool operator==(const IcingaExecutions&, const IcingaExecutions&) = default;
};

/// The form of IcingaExecutions: null only, any other value fails expecting "unit".
struct ExecutionsForm {
    using value_type = IcingaExecutions;
    // The optional form around this one takes null as none first, so in a checkable this runs for
    // other values and supplies their error. The output parameter is unnamed because there is no
    // content to store. Being a template, it serves the text reader and the content reader alike.
    template <class B>
    [[nodiscard]] static bool read(B& b, IcingaExecutions&) {
        return b.read_unit("unit");
    }
    // A set value and none both end up as null, so the difference between them does not survive
    // writing and reading back.
    static void write(json::TextWriter& w, const IcingaExecutions&) { w.null(); }
    [[nodiscard]] static json::Value to_value(const IcingaExecutions&) { return {}; }
};

// An overload in the type's own namespace, so that argument-dependent lookup can find it. It must
// stay inline, since the header may be included in several translation units.
inline void debug_value(json::DebugWriter& w, const IcingaExecutions&) { w.raw("()"); }

/// The checkable part of a host or service; its keys stand among the host's or service's own keys, and
/// it flattens the custom variables and the configuration object in turn. Optional timestamps are none
/// for 0 on the wire, optional texts and names for null or the empty string.
struct IcingaCheckable {
    // Flattening puts "vars", "__name", "name", "package", "version", "zone" and the other
    // configuration keys on the same level as the check keys. A new field here must not reuse one
    // of those keys.
    custom_var_object::IcingaCustomVarObject custom_var;
    // Value-initialised to 0, which is None.
    enums::acknowledgement_type::IcingaAcknowledgementType acknowledgement{};
    std::optional<wire::Timestamp> acknowledgement_expiry;
    std::optional<wire::Timestamp> acknowledgement_last_change;
    std::optional<std::string> action_url;
    std::uint64_t check_attempt = 0;
    names::IcingaCheckCommandName check_command;
    // Seconds on the wire, a duration in memory: 60 becomes one minute. The same holds for
    // check_timeout and retry_interval.
    std::optional<wire::Duration> check_interval;
    // An empty string means that no period is set and becomes none; other text is parsed into the
    // name type. command_endpoint and event_command follow the same rule, whereas check_command
    // has no none state.
    std::optional<names::IcingaTimePeriodName> check_period;
    std::optional<wire::Duration> check_timeout;
    std::optional<names::IcingaEndpointName> command_endpoint;
    std::uint64_t downtime_depth = 0;
    bool enable_active_checks = false;
    bool enable_event_handler = false;
    bool enable_flapping = false;
    bool enable_notifications = false;
    bool enable_passive_checks = false;
    bool enable_perfdata = false;
    std::optional<names::IcingaEventCommandName> event_command;
    /// Always none after a read.
    std::optional<IcingaExecutions> executions;
    // Whether the object is flapping now; enable_flapping is only the switch for the detection.
    bool flapping = false;
    double flapping_current = 0.0;
    // Entries are read by state name with host names tried first. A service's "Unreachable"
    // therefore comes back as a host state, and a list written with the service variant does not
    // compare equal after a round trip.
    std::optional<std::vector<enums::host_or_service_state::IcingaHostOrServiceState>> flapping_ignore_states;
    std::optional<wire::Timestamp> flapping_last_change;
    double flapping_threshold = 0.0;
    // The low and high bounds form a hysteresis: flapping starts above the high one and ends once
    // the value is no longer above the low one. With 25 and 30, a current value of 27 leaves the
    // flapping state as it was.
    double flapping_threshold_low = 0.0;
    double flapping_threshold_high = 0.0;
    bool force_next_check = false;
    bool force_next_notification = false;
    // Taken from the wire as it is, not derived from problem, acknowledgement or downtime_depth;
    // code that changes one of these in memory has to update the others itself.
    bool handled = false;
    std::optional<std::string> icon_image;
    std::optional<std::string> icon_image_alt;
    // A plain timestamp without a none state, unlike next_check, so 0 on the wire is not turned
    // into none here.
    wire::Timestamp last_check{};
    std::optional<check_result::IcingaCheckResult> last_check_result;
    wire::Timestamp last_hard_state_change{};
    bool last_reachable = false;
    std::optional<wire::Timestamp> last_state_change;
    enums::state_type::IcingaStateType last_state_type{};
    std::optional<wire::Timestamp> last_state_unreachable;
    std::uint64_t max_check_attempts = 0;
    std::optional<wire::Timestamp> next_check;
    std::optional<wire::Timestamp> next_update;
    std::optional<std::string> notes;
    std::optional<std::string> notes_url;
    std::optional<wire::Timestamp> previous_state_change;
    bool problem = false;
    std::optional<wire::Duration> retry_interval;
    std::uint64_t severity = 0;
    enums::state_type::IcingaStateType state_type{};
    // volatile is a C++ keyword and cannot name a member, so only the JSON key carries the wire
    // name.
    bool is_volatile = false;  // "volatile"

    // Includes the flattened parts and the last check result, so a NaN in that result's
    // performance data makes two otherwise identical checkables unequal.
    friend bool operator==(const IcingaCheckable&, const IcingaCheckable&) = default;

    // The aliases pair wire forms with member types: Ts goes with a plain timestamp, OptTs with an
    // optional one, Secs with an optional duration and Text with an optional string. Changing
    // whether a member is optional means changing its form too.
    static constexpr auto json_record() {
        using R = IcingaCheckable;
        using Ts = wire::IcingaTimestamp;
        using OptTs = wire::OptionalIcingaTimestamp;
        using Secs = wire::OptionalSecondsAsDuration;
        using Text = wire::EmptyStringOrString;
        namespace n = names;
        // Each member has its entry here. A member added to the struct but not listed would still
        // be compared by operator== yet would be neither read nor written, so it would keep its
        // default after a read. Only the three duration fields are marked optional().
        return json::record(
            "IcingaCheckable", json::flatten<&R::custom_var>("custom_var"),
            json::field<&R::acknowledgement>("acknowledgement"),
            json::field<&R::acknowledgement_expiry, OptTs>("acknowledgement_expiry"),
            json::field<&R::acknowledgement_last_change, OptTs>("acknowledgement_last_change"),
            json::field<&R::action_url, Text>("action_url"), json::field<&R::check_attempt>("check_attempt"),
            json::field<&R::check_command>("check_command"),
            json::field<&R::check_interval, Secs>("check_interval").optional(),
            json::field<&R::check_period, wire::EmptyStringOrParse<n::IcingaTimePeriodName>>("check_period"),
            json::field<&R::check_timeout, Secs>("check_timeout").optional(),
            json::field<&R::command_endpoint, wire::EmptyStringOrParse<n::IcingaEndpointName>>("command_endpoint"),
            json::field<&R::downtime_depth>("downtime_depth"),
            json::field<&R::enable_active_checks>("enable_active_checks"),
            json::field<&R::enable_event_handler>("enable_event_handler"),
            json::field<&R::enable_flapping>("enable_flapping"),
            json::field<&R::enable_notifications>("enable_notifications"),
            json::field<&R::enable_passive_checks>("enable_passive_checks"),
            json::field<&R::enable_perfdata>("enable_perfdata"),
            json::field<&R::event_command, wire::EmptyStringOrParse<n::IcingaEventCommandName>>("event_command"),
            json::field<&R::executions, json::form::Optional<ExecutionsForm>>("executions"),
            json::field<&R::flapping>("flapping"), json::field<&R::flapping_current>("flapping_current"),
            json::field<&R::flapping_ignore_states>("flapping_ignore_states"),
            json::field<&R::flapping_last_change, OptTs>("flapping_last_change"),
            json::field<&R::flapping_threshold>("flapping_threshold"),
            json::field<&R::flapping_threshold_low>("flapping_threshold_low"),
            json::field<&R::flapping_threshold_high>("flapping_threshold_high"),
            json::field<&R::force_next_check>("force_next_check"),
            json::field<&R::force_next_notification>("force_next_notification"), json::field<&R::handled>("handled"),
            json::field<&R::icon_image, Text>("icon_image"), json::field<&R::icon_image_alt, Text>("icon_image_alt"),
            json::field<&R::last_check, Ts>("last_check"), json::field<&R::last_check_result>("last_check_result"),
            json::field<&R::last_hard_state_change, Ts>("last_hard_state_change"),
            json::field<&R::last_reachable>("last_reachable"),
            json::field<&R::last_state_change, OptTs>("last_state_change"),
            json::field<&R::last_state_type>("last_state_type"),
            json::field<&R::last_state_unreachable, OptTs>("last_state_unreachable"),
            json::field<&R::max_check_attempts>("max_check_attempts"),
            json::field<&R::next_check, OptTs>("next_check"), json::field<&R::next_update, OptTs>("next_update"),
            json::field<&R::notes, Text>("notes"), json::field<&R::notes_url, Text>("notes_url"),
            json::field<&R::previous_state_change, OptTs>("previous_state_change"),
            json::field<&R::problem>("problem"), json::field<&R::retry_interval, Secs>("retry_interval").optional(),
            json::field<&R::severity>("severity"), json::field<&R::state_type>("state_type"),
            json::field<&R::is_volatile>("volatile"));
    }
};

}  // namespace ostrel::types::common::checkable
