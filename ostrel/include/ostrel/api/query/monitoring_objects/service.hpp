// The service query.
#pragma once

#include "ostrel/api/query/object_query.hpp"
#include "ostrel/types/enums/object_type.hpp"
#include "ostrel/types/join_types/service.hpp"
#include "ostrel/types/monitoring_objects/service.hpp"

namespace ostrel::api::query::monitoring_objects::service {

/// Lists services ("v1/objects/services"), all of them or those its filter selects, with their related
/// objects to join.
using ListServices = ObjectQuery<types::enums::object_type::IcingaObjectType::Service,
                                 types::monitoring_objects::service::IcingaService,
                                 types::join_types::service::IcingaServiceJoinTypes>;
/// Collects the fields of a `ListServices`; `build()` fails for a filter whose type is not Service.
using ListServicesBuilder = decltype(ListServices::builder());

}  // namespace ostrel::api::query::monitoring_objects::service
