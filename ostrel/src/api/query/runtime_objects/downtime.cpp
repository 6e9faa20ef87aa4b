// Building the downtimes query.
#include "ostrel/api/query/runtime_objects/downtime.hpp"

#include <utility>

namespace ostrel::api::query::runtime_objects::downtime {

using types::enums::object_type::IcingaObjectType;
using Builder = ListDowntimesBuilder;

// Gathers metadata and a filter for a downtimes query, which has no joins, and hands them over in
// build() once the filter has passed its check.
Builder ListDowntimes::builder() { return Builder{}; }

Builder& Builder::meta(std::optional<std::vector<types::metadata::IcingaMetadataType>> value) {
    meta_.set(std::move(value));
    return *this;
}
Builder& Builder::filter(std::optional<types::filter::IcingaFilter> value) {
    filter_.set(std::move(value));
    return *this;
}

error::Result<ListDowntimes> Builder::build() const {
    // The check also runs when no filter was set, so it has to accept the unset state for a plain
    // listing to succeed.
    if (auto ok = detail::check_filter_type(filter_, {IcingaObjectType::Downtime}); !ok) {
        return tl::unexpected(std::move(ok).error());
    }
    ListDowntimes out;
    out.meta = meta_.value_or(std::nullopt);
    if (filter_.is_set()) {
        out.filter = filter_.value();
    }
    return out;
}

}  // namespace ostrel::api::query::runtime_objects::downtime
