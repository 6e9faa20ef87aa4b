// Building the services query.
#include "ostrel/api/query/monitoring_objects/service.hpp"

#include <utility>

namespace ostrel::api::query::monitoring_objects::service {

using types::enums::object_type::IcingaObjectType;
using Builder = ListServicesBuilder;

// Gathers joins, metadata and a filter for a services query in a builder whose setters can be
// chained in any order, a repeated call replacing the earlier value, before build() produces the
// ListServices.
Builder ListServices::builder() { return Builder{}; }

Builder& Builder::joins(std::optional<ListServices::Joins> value) {
    joins_.set(std::move(value));
    return *this;
}
Builder& Builder::meta(std::optional<std::vector<types::metadata::IcingaMetadataType>> value) {
    meta_.set(std::move(value));
    return *this;
}
Builder& Builder::filter(std::optional<types::filter::IcingaFilter> value) {
    filter_.set(std::move(value));
    return *this;
}

error::Result<ListServices> Builder::build() const {
    // The filter is checked against the Service type before anything is copied, so a failing one
    // yields only its error and no half-filled query.
    if (auto ok = detail::check_filter_type(filter_, {IcingaObjectType::Service}); !ok) {
        return tl::unexpected(std::move(ok).error());
    }
    ListServices out;
    out.joins = joins_.value_or(std::nullopt);
    out.meta = meta_.value_or(std::nullopt);
    if (filter_.is_set()) {
        out.filter = filter_.value();
    }
    return out;
}

}  // namespace ostrel::api::query::monitoring_objects::service
