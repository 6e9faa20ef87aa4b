// The request that acknowledges host or service problems.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ostrel/api/detail/action_endpoint.hpp"
#include "ostrel/api/detail/builder_field.hpp"
#include "ostrel/error.hpp"
#include "ostrel/json/debug.hpp"
#include "ostrel/types/filter.hpp"
#include "ostrel/wire.hpp"

namespace ostrel::api::action::acknowledge_problem {

class AcknowledgeProblemBuilder;

/// Acknowledges the problems of the hosts or services its filter selects ("v1/actions/acknowledge-problem").
struct AcknowledgeProblem : detail::ActionEndpoint<AcknowledgeProblem> {
    static constexpr std::string_view type_name = "AcknowledgeProblem";
    static constexpr std::string_view path = "v1/actions/acknowledge-problem";

    std::string author;
    std::string comment;
    /// When the acknowledgement ends by itself; none keeps it until the problem recovers.
    std::optional<wire::Timestamp> expiry;
    std::optional<bool> sticky;
    std::optional<bool> notify;
    std::optional<bool> persistent;
    std::optional<types::filter::IcingaFilter> filter;

    /// A builder with every field unset.
    [[nodiscard]] static AcknowledgeProblemBuilder builder();

    template <class V>
    void for_each_field(V& v) const {
        v("author", author);
        v("comment", comment);
        v.timestamp("expiry", expiry);
        v("sticky", sticky);
        v("notify", notify);
        v("persistent", persistent);
        v.filter(filter);
    }

    friend bool operator==(const AcknowledgeProblem&, const AcknowledgeProblem&) = default;
};

/// Debug form: the type name, then every field in declaration order.
inline void debug_value(json::DebugWriter& w, const AcknowledgeProblem& a) { detail::debug_action(w, a); }

/// Collects the fields of an `AcknowledgeProblem`. Every field but `filter` must be set, the optional ones
/// possibly to absent; the filter may select hosts or services.
class AcknowledgeProblemBuilder {
public:
    AcknowledgeProblemBuilder& author(std::string value);
    AcknowledgeProblemBuilder& comment(std::string value);
    AcknowledgeProblemBuilder& expiry(std::optional<wire::Timestamp> value);
    AcknowledgeProblemBuilder& sticky(std::optional<bool> value);
    AcknowledgeProblemBuilder& notify(std::optional<bool> value);
    AcknowledgeProblemBuilder& persistent(std::optional<bool> value);
    AcknowledgeProblemBuilder& filter(std::optional<types::filter::IcingaFilter> value);

    /// The record, from copies of the set values. Fails with `FilterObjectTypeMismatch` for a filter that is
    /// neither Host nor Service, then with `UninitializedFieldInBuilder` for the first required field unset.
    [[nodiscard]] error::Result<AcknowledgeProblem> build() const;

private:
    detail::BuilderField<std::string> author_;
    detail::BuilderField<std::string> comment_;
    detail::BuilderField<std::optional<wire::Timestamp>> expiry_;
    detail::BuilderField<std::optional<bool>> sticky_;
    detail::BuilderField<std::optional<bool>> notify_;
    detail::BuilderField<std::optional<bool>> persistent_;
    detail::BuilderField<std::optional<types::filter::IcingaFilter>> filter_;
};

}  // namespace ostrel::api::action::acknowledge_problem
