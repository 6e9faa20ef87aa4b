// The result of one check, as Icinga 2 reports it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ostrel/json/record.hpp"
#include "ostrel/types/common/command.hpp"
#include "ostrel/types/common/performance_data.hpp"
#include "ostrel/types/enums/object_type.hpp"
#include "ostrel/types/enums/service_state.hpp"
#include "ostrel/wire.hpp"

namespace ostrel::types::common::check_result {

/// One check result. `state` and `previous_hard_state` are service state numbers, also for a host.
/// Read as an object or as the 17-element array form; written as an object with all 17 keys.
struct IcingaCheckResult {
    bool active = false;
    std::string check_source;
    // The first alternative that fits wins. A five-element argument list such as ["ping", "-n",
    // "-c", "3", true] still ends up as Exec although a function also has a five-element array
    // form, because a function's first element must itself be an array, which no command parameter
    // can be.
    std::optional<command::IcingaCommandLine> command;
    wire::Timestamp execution_start{};
    wire::Timestamp execution_end{};
    std::uint64_t exit_status = 0;
    std::string output;
    // Items may be unparsed text or objects, mixed in one list. An object whose value was null
    // holds NaN here.
    std::optional<std::vector<performance_data::IcingaPerformanceData>> performance_data;
    enums::service_state::IcingaServiceState previous_hard_state{};
    wire::Timestamp schedule_start{};
    wire::Timestamp schedule_end{};
    std::string scheduling_source;
    enums::service_state::IcingaServiceState state{};
    std::optional<wire::Duration> ttl;
    enums::object_type::IcingaObjectType object_type{};
    std::optional<json::Value::Object> vars_before;
    std::optional<json::Value::Object> vars_after;

    // Compares the performance data too, and NaN never equals NaN, so a result holding such an
    // item is unequal even to its own copy.
    friend bool operator==(const IcingaCheckResult&, const IcingaCheckResult&) = default;

    static constexpr auto json_record() {
        using R = IcingaCheckResult;
        // The array form has no keys, so the order of the fields here decides which element lands
        // in which member: element 0 is active, element 16 is vars_after. Inserting or swapping a
        // field shifts the elements behind it.
        return json::record(
            "IcingaCheckResult", json::field<&R::active>("active"), json::field<&R::check_source>("check_source"),
            json::field<&R::command>("command"),
            json::field<&R::execution_start, wire::IcingaTimestamp>("execution_start"),
            json::field<&R::execution_end, wire::IcingaTimestamp>("execution_end"),
            json::field<&R::exit_status>("exit_status"), json::field<&R::output>("output"),
            json::field<&R::performance_data>("performance_data"),
            json::field<&R::previous_hard_state>("previous_hard_state"),
            json::field<&R::schedule_start, wire::IcingaTimestamp>("schedule_start"),
            json::field<&R::schedule_end, wire::IcingaTimestamp>("schedule_end"),
            json::field<&R::scheduling_source>("scheduling_source"), json::field<&R::state>("state"),
            json::field<&R::ttl, wire::OptionalSecondsAsDuration>("ttl").optional(),
            json::field<&R::object_type>("object_type").key("type"), json::field<&R::vars_before>("vars_before"),
            json::field<&R::vars_after>("vars_after"));
    }
};

}  // namespace ostrel::types::common::check_result
