// The request that removes downtimes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ostrel/api/detail/action_endpoint.hpp"
#include "ostrel/api/detail/builder_field.hpp"
#include "ostrel/error.hpp"
#include "ostrel/json/debug.hpp"
#include "ostrel/types/filter.hpp"

namespace ostrel::api::action::remove_downtime {

class RemoveDowntimeBuilder;

/// Removes the downtimes its filter selects, or those of the hosts or services it selects
/// ("v1/actions/remove-downtime").
struct RemoveDowntime : detail::ActionEndpoint<RemoveDowntime> {
    static constexpr std::string_view type_name = "RemoveDowntime";
    static constexpr std::string_view path = "v1/actions/remove-downtime";

    std::string author;
    std::optional<types::filter::IcingaFilter> filter;

    /// A builder with every field unset.
    [[nodiscard]] static RemoveDowntimeBuilder builder();

    template <class V>
    void for_each_field(V& v) const {
        v("author", author);
        v.filter(filter);
    }

    friend bool operator==(const RemoveDowntime&, const RemoveDowntime&) = default;
};

/// Debug form: the type name, then every field in declaration order.
inline void debug_value(json::DebugWriter& w, const RemoveDowntime& a) { detail::debug_action(w, a); }

/// Collects the fields of a `RemoveDowntime`: `author` must be set; the filter may select hosts, services or downtimes.
class RemoveDowntimeBuilder {
public:
    RemoveDowntimeBuilder& author(std::string value);
    RemoveDowntimeBuilder& filter(std::optional<types::filter::IcingaFilter> value);

    /// The record, from copies of the set values. Fails with `FilterObjectTypeMismatch` for a filter of
    /// another type, then with `UninitializedFieldInBuilder` when `author` was never set.
    [[nodiscard]] error::Result<RemoveDowntime> build() const;

private:
    detail::BuilderField<std::string> author_;
    detail::BuilderField<std::optional<types::filter::IcingaFilter>> filter_;
};

}  // namespace ostrel::api::action::remove_downtime
