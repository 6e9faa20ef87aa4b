// A built filter expression with its variables as the request filter of one object type.
#pragma once

#include "ostrel/types/enums/object_type.hpp"
#include "ostrel/types/filter.hpp"
#include "trelm_quorvix/filter.hpp"

namespace trelm_quorvix::filter {

/// The request filter for `type` holding the expression and the variables as JSON values.
[[nodiscard]] ostrel::types::filter::IcingaFilter icinga_filter(ostrel::types::enums::object_type::IcingaObjectType type,
                                                                BuiltFilter built);

}  // namespace trelm_quorvix::filter
