// The shapes shared by several event kinds: a comment, a downtime, or an object named by type and name.
#pragma once

#include <string>
#include <string_view>

#include "ostrel/json/json.hpp"
#include "ostrel/types/enums/object_type.hpp"
#include "ostrel/types/runtime_objects/comment.hpp"
#include "ostrel/types/runtime_objects/downtime.hpp"
#include "ostrel/wire.hpp"

namespace ostrel::types::event_stream::detail {

/// An event about a comment; Kind::type_name names the record.
template <class Kind>
struct CommentEvent {
    wire::Timestamp timestamp;
    runtime_objects::comment::IcingaComment comment;

    friend bool operator==(const CommentEvent&, const CommentEvent&) = default;

    static constexpr auto json_record() {
        using R = CommentEvent;
        return json::record(Kind::type_name, json::field<&R::timestamp, wire::IcingaTimestamp>("timestamp"),
                            json::field<&R::comment>("comment"));
    }
};

/// An event about a downtime; Kind::type_name names the record.
template <class Kind>
struct DowntimeEvent {
    wire::Timestamp timestamp;
    runtime_objects::downtime::IcingaDowntime downtime;

    friend bool operator==(const DowntimeEvent&, const DowntimeEvent&) = default;

    static constexpr auto json_record() {
        using R = DowntimeEvent;
        return json::record(Kind::type_name, json::field<&R::timestamp, wire::IcingaTimestamp>("timestamp"),
                            json::field<&R::downtime>("downtime"));
    }
};

/// An event about a configuration object; its type travels under "object_type", as "type" is the tag.
template <class Kind>
struct ObjectEvent {
    wire::Timestamp timestamp;
    enums::object_type::IcingaObjectType object_type{};
    std::string object_name;

    friend bool operator==(const ObjectEvent&, const ObjectEvent&) = default;

    static constexpr auto json_record() {
        using R = ObjectEvent;
        return json::record(Kind::type_name, json::field<&R::timestamp, wire::IcingaTimestamp>("timestamp"),
                            json::field<&R::object_type>("object_type"), json::field<&R::object_name>("object_name"));
    }
};

}  // namespace ostrel::types::event_stream::detail
