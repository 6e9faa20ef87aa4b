// The request that removes downtimes.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "ostrel/api/detail/action_endpoint.hpp"
#include "ostrel/api/detail/request_builder.hpp"
#include "ostrel/types/enums/object_type.hpp"
#include "ostrel/types/filter.hpp"

namespace ostrel::api::action::remove_downtime {

class RemoveDowntimeBuilder;

/// Removes the downtimes its filter selects, or those of the hosts or services it selects
/// ("v1/actions/remove-downtime").
struct RemoveDowntime : detail::ActionEndpoint<RemoveDowntime> {
    static constexpr std::string_view type_name = "RemoveDowntime";
    static constexpr std::string_view path = "v1/actions/remove-downtime";
    static constexpr std::array filter_types{types::enums::object_type::IcingaObjectType::Host,
                                             types::enums::object_type::IcingaObjectType::Service,
                                             types::enums::object_type::IcingaObjectType::Downtime};

    std::string author;
    std::optional<types::filter::IcingaFilter> filter;

    static constexpr auto request_fields() {
        using R = RemoveDowntime;
        return detail::request_fields(detail::required<&R::author>("author"), detail::field<&R::filter>("filter"));
    }

    /// A builder with every field unset.
    [[nodiscard]] static RemoveDowntimeBuilder builder();

    friend bool operator==(const RemoveDowntime&, const RemoveDowntime&) = default;
};

/// Collects the fields of a `RemoveDowntime`: `author` must be set; the filter may select hosts, services or downtimes.
class RemoveDowntimeBuilder : public detail::RequestBuilder<RemoveDowntimeBuilder, RemoveDowntime> {
    using R = RemoveDowntime;

public:
    RemoveDowntimeBuilder& author(std::string value) { return set<&R::author>(std::move(value)); }
    RemoveDowntimeBuilder& filter(std::optional<types::filter::IcingaFilter> value) {
        return set<&R::filter>(std::move(value));
    }
};

inline RemoveDowntimeBuilder RemoveDowntime::builder() { return {}; }

}  // namespace ostrel::api::action::remove_downtime
