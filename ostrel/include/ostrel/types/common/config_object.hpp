// The attributes every Icinga configuration object carries.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ostrel/json/record.hpp"
#include "ostrel/types/common/source_location.hpp"
#include "ostrel/types/enums/ha_mode.hpp"
#include "ostrel/types/names.hpp"
#include "ostrel/wire.hpp"

namespace ostrel::types::common::config_object {

/// Full and short name, activity and HA flags, package, source location, templates, version and zone.
/// Never an object of its own: its keys stand among those of the record that holds it.
struct IcingaConfigObject {
    std::string full_name;
    std::string name;
    std::optional<bool> active;
    std::optional<enums::ha_mode::HAMode> ha_mode;
    std::optional<json::Value::Object> original_attributes;
    names::IcingaPackageName package;
    std::optional<bool> paused;
    source_location::IcingaSourceLocation source_location;
    std::vector<names::IcingaTemplateName> templates;
    /// 0 on the wire is none.
    std::optional<wire::Timestamp> version;
    /// null or the empty string on the wire is none.
    std::optional<names::IcingaZoneName> zone;

    friend bool operator==(const IcingaConfigObject&, const IcingaConfigObject&) = default;

    static constexpr auto json_record() {
        using R = IcingaConfigObject;
        return json::record("IcingaConfigObject", json::field<&R::full_name>("full_name").key("__name"),
                            json::field<&R::name>("name"), json::field<&R::active>("active"),
                            json::field<&R::ha_mode>("ha_mode"),
                            json::field<&R::original_attributes>("original_attributes"),
                            json::field<&R::package>("package"), json::field<&R::paused>("paused"),
                            json::field<&R::source_location>("source_location"),
                            json::field<&R::templates>("templates"),
                            json::field<&R::version, wire::OptionalIcingaTimestamp>("version"),
                            json::field<&R::zone, wire::EmptyStringOrParse<names::IcingaZoneName>>("zone"));
    }
};

}  // namespace ostrel::types::common::config_object
