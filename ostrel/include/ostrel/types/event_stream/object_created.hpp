// The event of a configuration object being created.
#pragma once

#include <string_view>

#include "ostrel/types/event_stream/detail/kinds.hpp"

namespace ostrel::types::event_stream::object_created {

struct IcingaEventObjectCreatedKind {
    static constexpr std::string_view type_name = "IcingaEventObjectCreated";
};

/// A configuration object created at run time.
using IcingaEventObjectCreated = detail::ObjectEvent<IcingaEventObjectCreatedKind>;

}  // namespace ostrel::types::event_stream::object_created
