// A comment on a host or a service.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ostrel/json/record.hpp"
#include "ostrel/types/common/config_object.hpp"
#include "ostrel/types/enums/comment_type.hpp"
#include "ostrel/types/enums/object_type.hpp"
#include "ostrel/types/names.hpp"
#include "ostrel/wire.hpp"

namespace ostrel::types::runtime_objects::comment {

/// A comment: its own attributes and, flattened, the configuration object. Read from the "comment" of
/// comment events and written back into a JSON value with every key present.
struct IcingaComment {
    enums::object_type::IcingaObjectType object_type{};
    common::config_object::IcingaConfigObject config_object;
    names::IcingaHostName host_name;
    /// none for a host comment; null, "" or an absent key on the wire, written as "".
    std::optional<names::IcingaServiceName> service_name;
    std::optional<wire::Timestamp> entry_time;
    std::optional<enums::comment_type::IcingaCommentType> entry_type;
    std::string author;
    std::string text;
    std::optional<bool> persistent;
    std::optional<wire::Timestamp> expire_time;
    std::uint64_t legacy_id = 0;

    friend bool operator==(const IcingaComment&, const IcingaComment&) = default;

    static constexpr auto json_record() {
        using R = IcingaComment;
        using OptTs = wire::OptionalIcingaTimestamp;
        return json::record(
            "IcingaComment", json::field<&R::object_type>("object_type").key("type"),
            json::flatten<&R::config_object>("config_object"), json::field<&R::host_name>("host_name"),
            json::field<&R::service_name, wire::EmptyStringOrParse<names::IcingaServiceName>>("service_name")
                .optional(),
            json::field<&R::entry_time, OptTs>("entry_time"), json::field<&R::entry_type>("entry_type"),
            json::field<&R::author>("author"), json::field<&R::text>("text"),
            json::field<&R::persistent>("persistent"), json::field<&R::expire_time, OptTs>("expire_time"),
            json::field<&R::legacy_id>("legacy_id"));
    }
};

}  // namespace ostrel::types::runtime_objects::comment
