// `downtime remove`: one downtime by its full name, or those of a host, of one service, or of a host and all
// its services, removed on the host's instance when it has any.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include "trelm_quorvix/commands/downtime.hpp"

#include "trelm_quorvix/filter.hpp"
#include "trelm_quorvix/filter/icinga_filter.hpp"

#include <utility>

namespace trelm_quorvix::commands {

using ostrel::types::enums::object_type::IcingaObjectType;
using ostrel::types::filter::IcingaFilter;

IcingaFilter downtime_filter(std::optional<std::string_view> host, std::optional<std::string_view> service,
                             bool all_services) {
    filter::Conditions conditions = filter::Conditions().name("downtime.host_name", host);
    if (service) {
        conditions = std::move(conditions).name("downtime.service_name", service);
    } else if (host && !all_services) {
        // Icinga keeps an empty service name on the host's own downtimes.
        conditions = std::move(conditions).condition(R"(downtime.service_name == "")");
    }
    return filter::icinga_filter(IcingaObjectType::Downtime, std::move(conditions).build());
}

}  // namespace trelm_quorvix::commands
