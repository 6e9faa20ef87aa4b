// The host query.
#pragma once

#include "ostrel/api/query/object_query.hpp"
#include "ostrel/types/enums/object_type.hpp"
#include "ostrel/types/join_types/host.hpp"
#include "ostrel/types/monitoring_objects/host.hpp"

namespace ostrel::api::query::monitoring_objects::host {

/// Lists hosts ("v1/objects/hosts"), all of them or those its filter selects, with their related objects
/// to join.
using ListHosts = ObjectQuery<types::enums::object_type::IcingaObjectType::Host,
                              types::monitoring_objects::host::IcingaHost,
                              types::join_types::host::IcingaHostJoinTypes>;
/// Collects the fields of a `ListHosts`; `build()` fails for a filter whose type is not Host.
using ListHostsBuilder = decltype(ListHosts::builder());

}  // namespace ostrel::api::query::monitoring_objects::host
