// The event of a configuration object being deleted.
#pragma once

#include <string_view>

#include "ostrel/types/event_stream/detail/kinds.hpp"

namespace ostrel::types::event_stream::object_deleted {

struct IcingaEventObjectDeletedKind {
    static constexpr std::string_view type_name = "IcingaEventObjectDeleted";
};

/// A configuration object deleted at run time.
using IcingaEventObjectDeleted = detail::ObjectEvent<IcingaEventObjectDeletedKind>;

}  // namespace ostrel::types::event_stream::object_deleted
