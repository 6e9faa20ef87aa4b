// A configuration object plus its custom variables.
#pragma once

#include <optional>

#include "ostrel/json/record.hpp"
#include "ostrel/types/common/config_object.hpp"

namespace ostrel::types::common::custom_var_object {

/// The custom variables ("vars") and, flattened, the configuration object.
struct IcingaCustomVarObject {
    /// none when "vars" is null or absent.
    std::optional<json::Value::Object> vars;
    config_object::IcingaConfigObject config_object;

    friend bool operator==(const IcingaCustomVarObject&, const IcingaCustomVarObject&) = default;

    static constexpr auto json_record() {
        using R = IcingaCustomVarObject;
        return json::record("IcingaCustomVarObject", json::field<&R::vars>("vars"),
                            json::flatten<&R::config_object>("config_object"));
    }
};

}  // namespace ostrel::types::common::custom_var_object
