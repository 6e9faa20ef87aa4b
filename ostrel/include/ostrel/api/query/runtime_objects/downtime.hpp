// The downtime query.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include <boost/url/url.hpp>
#include <boost/url/url_view.hpp>

#include "ostrel/api/detail/query_endpoint.hpp"
#include "ostrel/error.hpp"
#include "ostrel/json/debug.hpp"
#include "ostrel/types/filter.hpp"
#include "ostrel/types/metadata.hpp"
#include "ostrel/types/query.hpp"
#include "ostrel/types/rest.hpp"
#include "ostrel/types/runtime_objects/downtime.hpp"

namespace ostrel::api::query::runtime_objects::downtime {

class ListDowntimesBuilder;

/// Lists downtimes ("v1/objects/downtimes"), all of them or those its filter selects.
struct ListDowntimes {
    static constexpr std::string_view path = "v1/objects/downtimes";
    /// The queried record.
    using Object = types::runtime_objects::downtime::IcingaDowntime;
    using Reply = types::query::ResultsWrapper<types::query::QueryResultObject<Object>>;

    /// Metadata to include in each result.
    std::optional<std::vector<types::metadata::IcingaMetadataType>> meta;
    std::optional<types::filter::IcingaFilter> filter;

    /// A builder with every field unset.
    [[nodiscard]] static ListDowntimesBuilder builder();

    /// Always GET (sent as POST with X-HTTP-Method-Override when a filter is set).
    [[nodiscard]] types::rest::HttpMethod method() const noexcept { return types::rest::HttpMethod::Get; }
    /// The base URL joined with the path, then the metadata pairs; fails with `CouldNotParseUrlFragment`.
    [[nodiscard]] error::Result<boost::urls::url> url(const boost::urls::url_view& base_url) const {
        return detail::query_url(base_url, path, meta);
    }
    /// The filter when set, otherwise no body.
    [[nodiscard]] error::Result<std::optional<types::rest::RequestBody>> request_body() const {
        return detail::query_body(filter);
    }

    friend bool operator==(const ListDowntimes&, const ListDowntimes&) = default;
};

/// Collects the fields of a `ListDowntimes`; none is required, an unset one is absent. `build()` fails with
/// `FilterObjectTypeMismatch` for a filter whose type is not Downtime.
class ListDowntimesBuilder
    : public detail::ObjectQueryBuilder<ListDowntimesBuilder, ListDowntimes,
                                        types::enums::object_type::IcingaObjectType::Downtime> {};

inline ListDowntimesBuilder ListDowntimes::builder() { return {}; }

}  // namespace ostrel::api::query::runtime_objects::downtime
