// The event of a configuration object being modified.
#pragma once

#include <string_view>

#include "ostrel/types/event_stream/detail/kinds.hpp"

namespace ostrel::types::event_stream::object_modified {

struct IcingaEventObjectModifiedKind {
    static constexpr std::string_view type_name = "IcingaEventObjectModified";
};

/// A configuration object whose attributes changed.
using IcingaEventObjectModified = detail::ObjectEvent<IcingaEventObjectModifiedKind>;

}  // namespace ostrel::types::event_stream::object_modified
