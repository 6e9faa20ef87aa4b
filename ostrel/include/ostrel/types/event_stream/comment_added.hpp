// The event of a comment being added.
#pragma once

#include "ostrel/json/record.hpp"
#include "ostrel/types/runtime_objects/comment.hpp"
#include "ostrel/wire.hpp"

namespace ostrel::types::event_stream::comment_added {

/// A comment was added to a host or a service.
struct IcingaEventCommentAdded {
    wire::Timestamp timestamp{};
    runtime_objects::comment::IcingaComment comment;

    friend bool operator==(const IcingaEventCommentAdded&, const IcingaEventCommentAdded&) = default;

    static constexpr auto json_record() {
        using R = IcingaEventCommentAdded;
        return json::record("IcingaEventCommentAdded", json::field<&R::timestamp, wire::IcingaTimestamp>("timestamp"),
                            json::field<&R::comment>("comment"));
    }
};

}  // namespace ostrel::types::event_stream::comment_added
