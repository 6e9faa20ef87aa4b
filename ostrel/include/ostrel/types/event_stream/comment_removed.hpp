// The event of a comment being removed.
#pragma once

#include <string_view>

#include "ostrel/types/event_stream/detail/kinds.hpp"

namespace ostrel::types::event_stream::comment_removed {

struct IcingaEventCommentRemovedKind {
    static constexpr std::string_view type_name = "IcingaEventCommentRemoved";
};

/// A comment removed from a host or a service.
using IcingaEventCommentRemoved = detail::CommentEvent<IcingaEventCommentRemovedKind>;

}  // namespace ostrel::types::event_stream::comment_removed
