// The event of a comment being added.
#pragma once

#include <string_view>

#include "ostrel/types/event_stream/detail/kinds.hpp"

namespace ostrel::types::event_stream::comment_added {

struct IcingaEventCommentAddedKind {
    static constexpr std::string_view type_name = "IcingaEventCommentAdded";
};

/// A comment added to a host or a service.
using IcingaEventCommentAdded = detail::CommentEvent<IcingaEventCommentAddedKind>;

}  // namespace ostrel::types::event_stream::comment_added
