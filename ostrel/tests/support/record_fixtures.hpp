// Test support: compact all-keys fixtures of the Icinga records, as member lists.
#pragma once

#include "support/record_fixture.hpp"

namespace ostrel_test {

/// A source location object.
inline const std::string source_location_text =
    R"({"path":"/etc/icinga2/conf.d/hosts.conf","first_line":3,"first_column":1,"last_line":9,"last_column":2})";

/// The eleven keys of a configuration object.
inline Members config_object_members() {
    // Each value is raw JSON text that object_text writes out unescaped, so a string carries its
    // own quotes inside the raw literal while numbers and booleans are bare. The keys of
    // original_attributes are deliberately unsorted (z, a, m), so a reader that sorts them gives a
    // visibly different order. The two names have the form of a service, and host_members replaces
    // them.
    return {
        {"__name", R"("web01!http")"},
        {"name", R"("http")"},
        {"active", "true"},
        {"ha_mode", "1"},
        {"original_attributes", R"({"z":1,"a":[1,-2,3.5],"m":{"k":null}})"},
        {"package", R"("_etc")"},
        {"paused", "false"},
        {"source_location", source_location_text},
        {"templates", R"(["http","generic-service"])"},
        {"version", "1700000000.5"},
        {"zone", R"("master")"},
    };
}

/// A check result object with all 17 keys.
inline Members check_result_members() {
    // Both arrays mix element types: command holds strings, a boolean and a negative number, and
    // performance_data holds a plain string beside an object. The backslashes in output belong to
    // the JSON text, so the decoded value contains real quotes around x. Start and end times
    // differ by one second for the execution and by two for the schedule, which makes a swapped
    // pair show.
    return {
        {"active", "true"},
        {"check_source", R"("master1")"},
        {"command", R"(["/usr/lib/nagios/plugins/check_http","-H",true,-5])"},
        {"execution_start", "1700000000.5"},
        {"execution_end", "1700000001.5"},
        {"exit_status", "2"},
        {"output", R"("HTTP CRITICAL \"x\"")"},
        {"performance_data",
         R"(["time=0.5s;1;2;0",{"type":"PerfdataValue","counter":false,"value":5,"crit":2,"warn":1.5,"label":"size","min":null,"max":10,"unit":""}])"},
        {"previous_hard_state", "0"},
        {"schedule_start", "1700000000"},
        {"schedule_end", "1700000002"},
        {"scheduling_source", R"("master2")"},
        {"state", "2"},
        {"ttl", "30"},
        {"type", R"("CheckResult")"},
        {"vars_before", R"({"state":0,"reachable":true})"},
        {"vars_after", R"({"state":2,"nested":{"b":[1,{"y":2,"x":1}],"a":"t"}})"},
    };
}

/// The 49 keys of the checkable part (with "vars" of the custom-variable level).
inline Members checkable_members() {
    // Neighbouring enable_ flags alternate between true and false, so a reader that takes one key
    // for the next gives a wrong value. The check result is rendered here as finished text. A
    // change to check_result_members therefore reaches host and service fixtures alike, but apply
    // cannot alter a key inside it, since it compares top-level keys only. The vars object repeats
    // "os" with two different values and keeps "b" between them, so both order and duplicates can
    // be checked.
    return {
        {"acknowledgement", "2"},
        {"acknowledgement_expiry", "1700003600"},
        {"acknowledgement_last_change", "1700000000.5"},
        {"action_url", R"("https://act/")"},
        {"check_attempt", "3"},
        {"check_command", R"("http")"},
        {"check_interval", "60"},
        {"check_period", R"("24x7")"},
        {"check_timeout", "30"},
        {"command_endpoint", R"("sat1")"},
        {"downtime_depth", "1"},
        {"enable_active_checks", "true"},
        {"enable_event_handler", "false"},
        {"enable_flapping", "true"},
        {"enable_notifications", "false"},
        {"enable_passive_checks", "true"},
        {"enable_perfdata", "false"},
        {"event_command", R"("restart")"},
        {"executions", "null"},
        {"flapping", "false"},
        {"flapping_current", "12"},
        {"flapping_ignore_states", R"(["Up","Critical","Unreachable"])"},
        {"flapping_last_change", "0"},
        {"flapping_threshold", "30.5"},
        {"flapping_threshold_low", "25"},
        {"flapping_threshold_high", "30"},
        {"force_next_check", "true"},
        {"force_next_notification", "false"},
        {"handled", "true"},
        {"icon_image", R"("icon.png")"},
        {"icon_image_alt", R"("")"},
        {"last_check", "1700000001.5"},
        {"last_check_result", object_text(check_result_members())},
        {"last_hard_state_change", "1699990000"},
        {"last_reachable", "true"},
        {"last_state_change", "1699990000.5"},
        {"last_state_type", "0"},
        {"last_state_unreachable", "0"},
        {"max_check_attempts", "5"},
        {"next_check", "1700000061.5"},
        {"next_update", "1700000121.5"},
        {"notes", R"("some notes")"},
        {"notes_url", "null"},
        {"previous_state_change", "1699980000"},
        {"problem", "true"},
        {"retry_interval", "-5"},
        {"severity", "136"},
        {"state_type", "1"},
        {"volatile", "false"},
        {"vars", R"({"os":"Linux","b":{"x":[1,2]},"os":"BSD"})"},
    };
}

// Appends b behind a and keeps both orders. Equal keys are not merged: a key present in both lists
// would appear twice in the JSON, and Op::Set would change only the first. The fixtures below rely
// on their parts having no key in common.
inline Members concat(Members a, const Members& b) {
    a.insert(a.end(), b.begin(), b.end());
    // Returning the by-value parameter moves it, so a chain of calls does not copy the growing
    // list at each return.
    return a;
}

/// A host object with every key of all four levels.
inline Members host_members() {
    // The own keys come first, with "type" leading, so Op::Front is the way to place a member
    // ahead of it. The three state values are not all equal: last_state is 2 while state and
    // last_hard_state are 1.
    Members own = {
        {"type", R"("Host")"},
        {"address", R"("10.0.0.1")"},
        {"address6", R"("::1")"},
        {"display_name", R"("Web 01")"},
        {"groups", R"(["linux","web"])"},
        {"last_hard_state", "1"},
        {"last_state", "2"},
        {"last_state_down", "1699990000"},
        {"last_state_up", "0"},
        {"state", "1"},
    };
    // The nested call fixes the order as own keys, checkable keys, then configuration keys.
    auto members = concat(concat(std::move(own), checkable_members()), config_object_members());
    // A host's full name has no "!" part, so "web01!http" and "http" both become "web01".
    // Overwriting in place keeps the members where they were, whereas appending would leave
    // repeated keys.
    for (auto& m : members) {
        if (m.key == "__name") m.value = R"("web01")";
        if (m.key == "name") m.value = R"("web01")";
    }
    return members;
}

/// A service object with every key of all four levels.
inline Members service_members() {
    // The last_state of 99 lies outside Icinga's service states 0 to 3, so this fixture needs a
    // reader that accepts an unknown number there. The timestamps cover a whole number, a
    // fraction, 0 and 0.0.
    Members own = {
        {"type", R"("Service")"},
        {"display_name", R"("HTTP")"},
        {"groups", R"(["web"])"},
        {"host_name", R"("web01")"},
        {"last_hard_state", "2"},
        {"last_state", "99"},
        {"last_state_critical", "1700000000"},
        {"last_state_ok", "1699990000.5"},
        {"last_state_unknown", "0"},
        {"last_state_warning", "0.0"},
        {"state", "2"},
    };
    // No name is rewritten here: the shared "web01!http" and "http" already agree with the
    // host_name "web01" above.
    return concat(concat(std::move(own), checkable_members()), config_object_members());
}

/// A comment object with every own key and the configuration object's keys.
inline Members comment_members() {
    // entry_time has a fraction and expire_time is a bare 0, so both number forms occur among the
    // times.
    Members own = {
        {"type", R"("Comment")"},
        {"host_name", R"("web01")"},
        {"service_name", R"("http")"},
        {"entry_time", "1700000000.5"},
        {"entry_type", "4"},
        {"author", R"("icingaadmin")"},
        {"text", R"("looking into it")"},
        {"persistent", "true"},
        {"expire_time", "0"},
        {"legacy_id", "17"},
    };
    // The configuration names stay as they are, so this comment object also carries "web01!http"
    // as its "__name". Tests that look objects up by name must set their own.
    return concat(std::move(own), config_object_members());
}

/// A downtime object with every own key and the configuration object's keys.
inline Members downtime_members() {
    // The times fit together: 1700007200 minus 1700000000 gives the duration of 7200 seconds.
    // Change one of the three and the others should follow if a test depends on that relation. The
    // entry time lies half a second after the start.
    Members own = {
        {"type", R"("Downtime")"},
        {"host_name", R"("web01")"},
        {"service_name", R"("http")"},
        {"entry_time", "1700000000.5"},
        {"author", R"("icingaadmin")"},
        {"comment", R"("maintenance")"},
        {"start_time", "1700000000"},
        {"end_time", "1700007200"},
        {"trigger_time", "0"},
        {"fixed", "false"},
        {"duration", "7200"},
        {"triggered_by", R"("web01!parent")"},
        {"scheduled_by", R"("web01!weekly")"},
        {"parent", R"("")"},
        {"triggers", R"(["web01!http!a","web01!http!b"])"},
        {"legacy_id", "3"},
        {"remove_time", "0"},
        {"was_canceled", "false"},
        {"config_owner", R"("owner")"},
        {"config_owner_hash", R"("abc123")"},
        {"authoritative_zone", R"("master")"},
    };
    // As in the comment fixture, the configuration part is appended last and unchanged.
    return concat(std::move(own), config_object_members());
}

}  // namespace ostrel_test
