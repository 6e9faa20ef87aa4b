// A service as the object queries return it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ostrel/json/record.hpp"
#include "ostrel/types/common/checkable.hpp"
#include "ostrel/types/enums/object_type.hpp"
#include "ostrel/types/enums/service_state.hpp"
#include "ostrel/types/names.hpp"
#include "ostrel/wire.hpp"

namespace ostrel::types::monitoring_objects::service {

/// A service: its own attributes and, flattened, the checkable part (which holds the names, custom
/// variables and check state). Only read, from the "attrs" of a services query result.
struct IcingaService {
    // Travels under the key "type", not under its member name; the braces give it the enum's zero
    // value until a reply is read.
    enums::object_type::IcingaObjectType object_type{};
    // Its keys stand beside the service's own in the same JSON object, with no nested "checkable"
    // object around them.
    common::checkable::IcingaCheckable checkable;
    std::string display_name;
    std::vector<names::IcingaServiceGroupName> groups;
    // A distinct type from a service name, so mixing the two up does not compile.
    names::IcingaHostName host_name;
    enums::service_state::IcingaServiceState last_hard_state{};
    enums::service_state::IcingaServiceState last_state{};
    // This and the next three hold one time per service state, each none when there is no time to
    // give.
    std::optional<wire::Timestamp> last_state_critical;
    std::optional<wire::Timestamp> last_state_ok;
    std::optional<wire::Timestamp> last_state_unknown;
    std::optional<wire::Timestamp> last_state_warning;
    enums::service_state::IcingaServiceState state{};

    // Compares every member, times and checkable part included, so two readings of one service
    // differ as soon as one time does.
    friend bool operator==(const IcingaService&, const IcingaService&) = default;

    // Ties each member to its JSON key; a member added above but not here would keep its default
    // after reading, yet still count in the comparison.
    static constexpr auto json_record() {
        using R = IcingaService;
        using OptTs = wire::OptionalIcingaTimestamp;
        return json::record("IcingaService", json::field<&R::object_type>("object_type").key("type"),
                            json::flatten<&R::checkable>("checkable"), json::field<&R::display_name>("display_name"),
                            json::field<&R::groups>("groups"), json::field<&R::host_name>("host_name"),
                            json::field<&R::last_hard_state>("last_hard_state"),
                            json::field<&R::last_state>("last_state"),
                            json::field<&R::last_state_critical, OptTs>("last_state_critical"),
                            json::field<&R::last_state_ok, OptTs>("last_state_ok"),
                            json::field<&R::last_state_unknown, OptTs>("last_state_unknown"),
                            json::field<&R::last_state_warning, OptTs>("last_state_warning"),
                            json::field<&R::state>("state"));
    }
};

}  // namespace ostrel::types::monitoring_objects::service
