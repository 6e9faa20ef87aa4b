// The request that removes acknowledgements of host or service problems.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ostrel/api/detail/action_endpoint.hpp"
#include "ostrel/api/detail/builder_field.hpp"
#include "ostrel/error.hpp"
#include "ostrel/json/debug.hpp"
#include "ostrel/types/filter.hpp"

namespace ostrel::api::action::remove_acknowledgement {

class RemoveAcknowledgementBuilder;

/// Removes the acknowledgements of the hosts or services its filter selects ("v1/actions/remove-acknowledgement").
struct RemoveAcknowledgement : detail::ActionEndpoint<RemoveAcknowledgement> {
    static constexpr std::string_view type_name = "RemoveAcknowledgement";
    static constexpr std::string_view path = "v1/actions/remove-acknowledgement";

    std::string author;
    std::optional<types::filter::IcingaFilter> filter;

    /// A builder with every field unset.
    [[nodiscard]] static RemoveAcknowledgementBuilder builder();

    template <class V>
    void for_each_field(V& v) const {
        v("author", author);
        v.filter(filter);
    }

    friend bool operator==(const RemoveAcknowledgement&, const RemoveAcknowledgement&) = default;
};

/// Debug form: the type name, then every field in declaration order.
inline void debug_value(json::DebugWriter& w, const RemoveAcknowledgement& a) { detail::debug_action(w, a); }

/// Collects the fields of a `RemoveAcknowledgement`: `author` must be set; the filter may select hosts or services.
class RemoveAcknowledgementBuilder {
public:
    RemoveAcknowledgementBuilder& author(std::string value);
    RemoveAcknowledgementBuilder& filter(std::optional<types::filter::IcingaFilter> value);

    /// The record, from copies of the set values. Fails with `FilterObjectTypeMismatch` for a filter of
    /// another type, then with `UninitializedFieldInBuilder` when `author` was never set.
    [[nodiscard]] error::Result<RemoveAcknowledgement> build() const;

private:
    detail::BuilderField<std::string> author_;
    detail::BuilderField<std::optional<types::filter::IcingaFilter>> filter_;
};

}  // namespace ostrel::api::action::remove_acknowledgement
