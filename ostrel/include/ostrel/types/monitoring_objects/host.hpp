// A host as the object queries return it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ostrel/json/record.hpp"
#include "ostrel/types/common/checkable.hpp"
#include "ostrel/types/enums/host_state.hpp"
#include "ostrel/types/enums/object_type.hpp"
#include "ostrel/types/names.hpp"
#include "ostrel/wire.hpp"

namespace ostrel::types::monitoring_objects::host {

/// A host: its own attributes and, flattened, the checkable part (which holds the names, custom
/// variables and check state). Only read, from the "attrs" of a hosts query result.
struct IcingaHost {
    enums::object_type::IcingaObjectType object_type{};
    common::checkable::IcingaCheckable checkable;
    /// The address as sent (an IPv4 address, a DNS name or anything else); none for null or "".
    std::optional<std::string> address;
    /// The IPv6 address as sent; none for null or "".
    std::optional<std::string> address6;
    std::string display_name;
    std::vector<names::IcingaHostGroupName> groups;
    enums::host_state::IcingaHostState last_hard_state{};
    enums::host_state::IcingaHostState last_state{};
    std::optional<wire::Timestamp> last_state_down;
    std::optional<wire::Timestamp> last_state_up;
    enums::host_state::IcingaHostState state{};

    friend bool operator==(const IcingaHost&, const IcingaHost&) = default;

    static constexpr auto json_record() {
        using R = IcingaHost;
        using OptTs = wire::OptionalIcingaTimestamp;
        return json::record("IcingaHost", json::field<&R::object_type>("object_type").key("type"),
                            json::flatten<&R::checkable>("checkable"),
                            json::field<&R::address, wire::EmptyStringOrString>("address"),
                            json::field<&R::address6, wire::EmptyStringOrString>("address6"),
                            json::field<&R::display_name>("display_name"), json::field<&R::groups>("groups"),
                            json::field<&R::last_hard_state>("last_hard_state"),
                            json::field<&R::last_state>("last_state"),
                            json::field<&R::last_state_down, OptTs>("last_state_down"),
                            json::field<&R::last_state_up, OptTs>("last_state_up"), json::field<&R::state>("state"));
    }
};

}  // namespace ostrel::types::monitoring_objects::host
