// The event of a configuration object being deleted.
#pragma once

#include <string>

#include "ostrel/json/record.hpp"
#include "ostrel/types/enums/object_type.hpp"
#include "ostrel/wire.hpp"

namespace ostrel::types::event_stream::object_deleted {

/// A configuration object was deleted. The object type travels as "object_type", as "type" is the event's tag.
struct IcingaEventObjectDeleted {
    wire::Timestamp timestamp{};
    enums::object_type::IcingaObjectType object_type{};
    std::string object_name;

    friend bool operator==(const IcingaEventObjectDeleted&, const IcingaEventObjectDeleted&) = default;

    static constexpr auto json_record() {
        using R = IcingaEventObjectDeleted;
        return json::record("IcingaEventObjectDeleted", json::field<&R::timestamp, wire::IcingaTimestamp>("timestamp"),
                            json::field<&R::object_type>("object_type"), json::field<&R::object_name>("object_name"));
    }
};

}  // namespace ostrel::types::event_stream::object_deleted
