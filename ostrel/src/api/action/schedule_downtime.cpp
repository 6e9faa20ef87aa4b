// The consistency rules of downtime scheduling requests.
#include "ostrel/api/action/schedule_downtime.hpp"

namespace ostrel::api::action::schedule_downtime {

using types::enums::object_type::IcingaObjectType;

error::Result<void> ScheduleDowntime::check_rules(const ScheduleDowntime& draft) {
    // A field never set holds its empty value, so these compare only what was set.
    if (draft.fixed == std::optional<bool>(false) && !draft.duration.has_value()) {
        return tl::unexpected(error::Error::DurationRequiredOnFlexibleDowntime{});
    }
    // Checked before the filter type, and still after it in effect: a service filter has an accepted type.
    if (draft.filter && draft.filter->object_type == IcingaObjectType::Service &&
        draft.all_services == std::optional<bool>(true)) {
        return tl::unexpected(error::Error::AllServicesInvalidOnServiceDowntime{});
    }
    return {};
}

}  // namespace ostrel::api::action::schedule_downtime
