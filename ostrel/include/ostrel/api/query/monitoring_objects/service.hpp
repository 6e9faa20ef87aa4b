// The service query.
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
#include "ostrel/types/join_types.hpp"
#include "ostrel/types/join_types/service.hpp"
#include "ostrel/types/metadata.hpp"
#include "ostrel/types/query.hpp"
#include "ostrel/types/rest.hpp"
#include "ostrel/types/monitoring_objects/service.hpp"

namespace ostrel::api::query::monitoring_objects::service {

class ListServicesBuilder;

/// Lists services ("v1/objects/services"), all of them or those its filter selects.
struct ListServices {
    static constexpr std::string_view path = "v1/objects/services";
    /// The queried record.
    using Object = types::monitoring_objects::service::IcingaService;
    using Reply = types::query::ResultsWrapper<types::query::QueryResultObject<Object>>;
    using Joins = types::join_types::IcingaJoins<types::join_types::service::IcingaServiceJoinTypes>;

    /// Related objects to join into each result.
    std::optional<Joins> joins;
    /// Metadata to include in each result.
    std::optional<std::vector<types::metadata::IcingaMetadataType>> meta;
    std::optional<types::filter::IcingaFilter> filter;

    /// A builder with every field unset.
    [[nodiscard]] static ListServicesBuilder builder();

    /// Always GET (sent as POST with X-HTTP-Method-Override when a filter is set).
    [[nodiscard]] types::rest::HttpMethod method() const noexcept { return types::rest::HttpMethod::Get; }
    /// The base URL joined with the path, then the join and metadata pairs; fails with
    /// `CouldNotParseUrlFragment`.
    [[nodiscard]] error::Result<boost::urls::url> url(const boost::urls::url_view& base_url) const {
        return detail::query_url(base_url, path, joins, meta);
    }
    /// The filter when set, otherwise no body.
    [[nodiscard]] error::Result<std::optional<types::rest::RequestBody>> request_body() const {
        return detail::query_body(filter);
    }

    friend bool operator==(const ListServices&, const ListServices&) = default;
};

/// Collects the fields of a `ListServices`; none is required, an unset one is absent. `build()` fails with
/// `FilterObjectTypeMismatch` for a filter whose type is not Service.
class ListServicesBuilder
    : public detail::ObjectQueryBuilder<ListServicesBuilder, ListServices,
                                        types::enums::object_type::IcingaObjectType::Service> {};

inline ListServicesBuilder ListServices::builder() { return {}; }

}  // namespace ostrel::api::query::monitoring_objects::service
