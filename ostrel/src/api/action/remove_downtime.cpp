// Building downtime removal requests.
#include "ostrel/api/action/remove_downtime.hpp"

#include <utility>

namespace ostrel::api::action::remove_downtime {

using types::enums::object_type::IcingaObjectType;
using Builder = RemoveDowntimeBuilder;

// The new builder has no field set. Its setters store values and return the same builder for
// chaining; nothing is checked until build().
Builder RemoveDowntime::builder() { return Builder{}; }

Builder& Builder::author(std::string value) {
    author_.set(std::move(value));
    return *this;
}
Builder& Builder::filter(std::optional<types::filter::IcingaFilter> value) {
    filter_.set(std::move(value));
    return *this;
}

// The filter's object type is checked before the author, so when both are wrong the caller gets
// the filter error. The builder is const here and its values are copied out.
error::Result<RemoveDowntime> Builder::build() const {
    if (auto ok = detail::check_filter_type(filter_, {IcingaObjectType::Host, IcingaObjectType::Service, IcingaObjectType::Downtime}); !ok) {
        return tl::unexpected(std::move(ok).error());
    }
    if (auto ok = detail::require_set({{"author", author_.is_set()}}); !ok) {
        return tl::unexpected(std::move(ok).error());
    }
    RemoveDowntime out;
    out.author = author_.value();
    // The filter is optional: when it was not set, the request keeps its default.
    if (filter_.is_set()) {
        out.filter = filter_.value();
    }
    return out;
}

}  // namespace ostrel::api::action::remove_downtime
