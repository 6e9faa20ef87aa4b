// `downtime remove`: one downtime by its full name, or those of a host, of one service, or of a host and all
// its services, removed on the host's instance when it has any.

#include "trelm_quorvix/commands/downtime.hpp"

#include "ostrel/api/action/remove_downtime.hpp"
#include "trelm_quorvix/commands/actions.hpp"
#include "trelm_quorvix/commands/coroutine_error.hpp"
#include "trelm_quorvix/commands/queries.hpp"
#include "trelm_quorvix/filter.hpp"
#include "trelm_quorvix/filter/icinga_filter.hpp"

#include <utility>

namespace trelm_quorvix::commands {

using ostrel::types::enums::object_type::IcingaObjectType;
using ostrel::api::action::remove_downtime::RemoveDowntime;
using ostrel::types::filter::IcingaFilter;

// A service wins over all_services. A host alone means the host's own downtimes, and a host with
// all_services leaves out the service condition, so its services match too. For host web1 alone, a
// downtime on web1!http is left in place.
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

// A name takes precedence: host, service and all_services are then ignored. The returned host
// serves to pick the instance, the filter to pick the downtimes.
error::Result<DowntimeRemoval> downtime_removal(std::optional<std::string> name, std::optional<std::string> host,
                                                std::optional<std::string_view> service, bool all_services) {
    if (name) {
        // The host is the part before the first '!': "web1!http!abc" gives "web1". Without a '!'
        // find returns npos and substr keeps the whole name.
        std::string name_host = name->substr(0, name->find('!'));
        IcingaFilter by_name = filter::icinga_filter(
            IcingaObjectType::Downtime, filter::Conditions().condition_with("downtime.__name == {var}", *name).build());
        return DowntimeRemoval{std::move(name_host), std::move(by_name)};
    }
    if (!host) {
        return tl::unexpected(error::Error(error::Error::NotFound{"--name or --host is required"}));
    }
    // Must stay before the return, which moves the host string away while this call still reads
    // it.
    IcingaFilter filter = downtime_filter(*host, service, all_services);
    return DowntimeRemoval{std::move(*host), std::move(filter)};
}

boost::asio::awaitable<error::Result<void>> downtime_remove(const Context& context, std::optional<std::string> name,
                                                            std::optional<std::string> host,
                                                            std::optional<std::string> service, bool all_services) {
    auto removal = downtime_removal(std::move(name), std::move(host), service, all_services);
    QUORVIX_CO_TRY(void, removal);
    auto connection = co_await context.for_host(removal->host);
    QUORVIX_CO_TRY(void, connection);
    std::vector<output::ActionRow> rows;
    auto found = co_await downtimes(*connection, removal->filter);
    QUORVIX_CO_TRY(void, found);
    // The removal carries the filter, not the names found: these only decide whether there is anything to send.
    if (!found->empty()) {
        auto request = RemoveDowntime::builder().author(connection->author()).filter(removal->filter).build();
        auto sent = co_await send_action(*connection, std::move(request), rows);
        if (!sent) {
            co_return sent;
        }
    }
    error::Result<void> finished = finish_actions(context.format(), rows);
    co_return finished;
}

}  // namespace trelm_quorvix::commands
