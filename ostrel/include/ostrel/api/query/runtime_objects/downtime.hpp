// The downtime query.
#pragma once

#include "ostrel/api/query/object_query.hpp"
#include "ostrel/types/enums/object_type.hpp"
#include "ostrel/types/runtime_objects/downtime.hpp"

namespace ostrel::api::query::runtime_objects::downtime {

/// Lists downtimes ("v1/objects/downtimes"), all of them or those its filter selects; downtimes have no
/// related objects to join.
using ListDowntimes =
    ObjectQuery<types::enums::object_type::IcingaObjectType::Downtime, types::runtime_objects::downtime::IcingaDowntime>;
/// Collects the fields of a `ListDowntimes`; `build()` fails for a filter whose type is not Downtime.
using ListDowntimesBuilder = decltype(ListDowntimes::builder());

}  // namespace ostrel::api::query::runtime_objects::downtime
