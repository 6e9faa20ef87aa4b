// A reference to an Icinga 2 function, one form of a check's command line.
#pragma once

#include <string>
#include <vector>

#include "ostrel/json/record.hpp"
#include "ostrel/types/enums/object_type.hpp"

namespace ostrel::types::common::function {

/// An Icinga 2 function: read as an object with its five keys or as the five-element array form.
struct IcingaFunction {
    std::vector<std::string> arguments;
    bool deprecated = false;
    std::string name;
    bool side_effect_free = false;
    enums::object_type::IcingaObjectType object_type{};

    friend bool operator==(const IcingaFunction&, const IcingaFunction&) = default;

    static constexpr auto json_record() {
        using R = IcingaFunction;
        return json::record("IcingaFunction", json::field<&R::arguments>("arguments"),
                            json::field<&R::deprecated>("deprecated"), json::field<&R::name>("name"),
                            json::field<&R::side_effect_free>("side_effect_free"),
                            json::field<&R::object_type>("object_type").key("type"));
    }
};

}  // namespace ostrel::types::common::function
