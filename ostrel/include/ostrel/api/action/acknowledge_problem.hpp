// The request that acknowledges host or service problems.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "ostrel/api/detail/action_endpoint.hpp"
#include "ostrel/api/detail/request_builder.hpp"
#include "ostrel/types/enums/object_type.hpp"
#include "ostrel/types/filter.hpp"
#include "ostrel/wire.hpp"

namespace ostrel::api::action::acknowledge_problem {

class AcknowledgeProblemBuilder;

/// Acknowledges the problems of the hosts or services its filter selects ("v1/actions/acknowledge-problem").
struct AcknowledgeProblem : detail::ActionEndpoint<AcknowledgeProblem> {
    static constexpr std::string_view type_name = "AcknowledgeProblem";
    static constexpr std::string_view path = "v1/actions/acknowledge-problem";
    static constexpr std::array filter_types{types::enums::object_type::IcingaObjectType::Host,
                                             types::enums::object_type::IcingaObjectType::Service};

    std::string author;
    std::string comment;
    /// When the acknowledgement ends by itself; none keeps it until the problem recovers.
    std::optional<wire::Timestamp> expiry;
    std::optional<bool> sticky;
    std::optional<bool> notify;
    std::optional<bool> persistent;
    std::optional<types::filter::IcingaFilter> filter;

    static constexpr auto request_fields() {
        using R = AcknowledgeProblem;
        return detail::request_fields(detail::required<&R::author>("author"),
                                      detail::required<&R::comment>("comment"),
                                      detail::required<&R::expiry>("expiry"),
                                      detail::required<&R::sticky>("sticky"),
                                      detail::required<&R::notify>("notify"),
                                      detail::required<&R::persistent>("persistent"),
                                      detail::field<&R::filter>("filter"));
    }

    /// A builder with every field unset.
    [[nodiscard]] static AcknowledgeProblemBuilder builder();

    friend bool operator==(const AcknowledgeProblem&, const AcknowledgeProblem&) = default;
};

/// Collects the fields of an `AcknowledgeProblem`. Every field but `filter` must be set, the optional ones
/// possibly to absent; the filter may select hosts or services.
class AcknowledgeProblemBuilder : public detail::RequestBuilder<AcknowledgeProblemBuilder, AcknowledgeProblem> {
    using R = AcknowledgeProblem;

public:
    AcknowledgeProblemBuilder& author(std::string value) { return set<&R::author>(std::move(value)); }
    AcknowledgeProblemBuilder& comment(std::string value) { return set<&R::comment>(std::move(value)); }
    AcknowledgeProblemBuilder& expiry(std::optional<wire::Timestamp> value) { return set<&R::expiry>(value); }
    AcknowledgeProblemBuilder& sticky(std::optional<bool> value) { return set<&R::sticky>(value); }
    AcknowledgeProblemBuilder& notify(std::optional<bool> value) { return set<&R::notify>(value); }
    AcknowledgeProblemBuilder& persistent(std::optional<bool> value) { return set<&R::persistent>(value); }
    AcknowledgeProblemBuilder& filter(std::optional<types::filter::IcingaFilter> value) {
        return set<&R::filter>(std::move(value));
    }
};

inline AcknowledgeProblemBuilder AcknowledgeProblem::builder() { return {}; }

}  // namespace ostrel::api::action::acknowledge_problem
