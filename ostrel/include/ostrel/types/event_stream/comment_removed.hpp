// The event of a comment being removed.
#pragma once

#include "ostrel/json/record.hpp"
#include "ostrel/types/runtime_objects/comment.hpp"
#include "ostrel/wire.hpp"

namespace ostrel::types::event_stream::comment_removed {

/// A comment was removed from a host or a service.
struct IcingaEventCommentRemoved {
    wire::Timestamp timestamp{};
    runtime_objects::comment::IcingaComment comment;

    friend bool operator==(const IcingaEventCommentRemoved&, const IcingaEventCommentRemoved&) = default;

    static constexpr auto json_record() {
        using R = IcingaEventCommentRemoved;
        return json::record("IcingaEventCommentRemoved", json::field<&R::timestamp, wire::IcingaTimestamp>("timestamp"),
                            json::field<&R::comment>("comment"));
    }
};

}  // namespace ostrel::types::event_stream::comment_removed
