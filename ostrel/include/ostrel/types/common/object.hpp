// A reference to another Icinga object by name and type.
#pragma once

#include <string>

#include "ostrel/json/record.hpp"
#include "ostrel/types/enums/object_type.hpp"

namespace ostrel::types::common::object {

/// Another object, named and typed; the entries of the metadata's "used_by". Read as an object or as the
/// array [name, type].
struct IcingaObject {
    std::string name;
    enums::object_type::IcingaObjectType object_type{};

    friend bool operator==(const IcingaObject&, const IcingaObject&) = default;

    static constexpr auto json_record() {
        using R = IcingaObject;
        return json::record("IcingaObject", json::field<&R::name>("name"),
                            json::field<&R::object_type>("object_type").key("type"));
    }
};

}  // namespace ostrel::types::common::object
