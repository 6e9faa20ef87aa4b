// Building the hosts query.
#include "ostrel/api/query/monitoring_objects/host.hpp"

#include <utility>

namespace ostrel::api::query::monitoring_objects::host {

using types::enums::object_type::IcingaObjectType;
using Builder = ListHostsBuilder;

// Collects the optional parts of a hosts query through chained setters, each returning the same
// builder, and lets build() turn them into a ListHosts or the error of the filter check.
Builder ListHosts::builder() { return Builder{}; }

Builder& Builder::joins(std::optional<ListHosts::Joins> value) {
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

error::Result<ListHosts> Builder::build() const {
    if (auto ok = detail::check_filter_type(filter_, {IcingaObjectType::Host}); !ok) {
        return tl::unexpected(std::move(ok).error());
    }
    ListHosts out;
    // A part that was never set and one set to nullopt give the same result here. The builder
    // keeps its values, since build() is const and copies them.
    out.joins = joins_.value_or(std::nullopt);
    out.meta = meta_.value_or(std::nullopt);
    if (filter_.is_set()) {
        out.filter = filter_.value();
    }
    return out;
}

}  // namespace ostrel::api::query::monitoring_objects::host
