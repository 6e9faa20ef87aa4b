// The request that removes acknowledgements of host or service problems.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "ostrel/api/detail/action_endpoint.hpp"
#include "ostrel/api/detail/request_builder.hpp"
#include "ostrel/types/enums/object_type.hpp"
#include "ostrel/types/filter.hpp"

namespace ostrel::api::action::remove_acknowledgement {

class RemoveAcknowledgementBuilder;

/// Removes the acknowledgements of the hosts or services its filter selects ("v1/actions/remove-acknowledgement").
struct RemoveAcknowledgement : detail::ActionEndpoint<RemoveAcknowledgement> {
    static constexpr std::string_view type_name = "RemoveAcknowledgement";
    static constexpr std::string_view path = "v1/actions/remove-acknowledgement";
    static constexpr std::array filter_types{types::enums::object_type::IcingaObjectType::Host,
                                             types::enums::object_type::IcingaObjectType::Service};

    std::string author;
    std::optional<types::filter::IcingaFilter> filter;

    static constexpr auto request_fields() {
        using R = RemoveAcknowledgement;
        return detail::request_fields(detail::required<&R::author>("author"), detail::field<&R::filter>("filter"));
    }

    /// A builder with every field unset.
    [[nodiscard]] static RemoveAcknowledgementBuilder builder();

    friend bool operator==(const RemoveAcknowledgement&, const RemoveAcknowledgement&) = default;
};

/// Collects the fields of a `RemoveAcknowledgement`: `author` must be set; the filter may select hosts or services.
class RemoveAcknowledgementBuilder
    : public detail::RequestBuilder<RemoveAcknowledgementBuilder, RemoveAcknowledgement> {
    using R = RemoveAcknowledgement;

public:
    RemoveAcknowledgementBuilder& author(std::string value) { return set<&R::author>(std::move(value)); }
    RemoveAcknowledgementBuilder& filter(std::optional<types::filter::IcingaFilter> value) {
        return set<&R::filter>(std::move(value));
    }
};

inline RemoveAcknowledgementBuilder RemoveAcknowledgement::builder() { return {}; }

}  // namespace ostrel::api::action::remove_acknowledgement
