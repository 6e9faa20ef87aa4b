// The host query.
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
#include "ostrel/types/join_types/host.hpp"
#include "ostrel/types/metadata.hpp"
#include "ostrel/types/query.hpp"
#include "ostrel/types/rest.hpp"
#include "ostrel/types/monitoring_objects/host.hpp"

namespace ostrel::api::query::monitoring_objects::host {

class ListHostsBuilder;

/// Lists hosts ("v1/objects/hosts"), all of them or those its filter selects.
struct ListHosts {
    static constexpr std::string_view path = "v1/objects/hosts";
    /// The queried record.
    using Object = types::monitoring_objects::host::IcingaHost;
    using Reply = types::query::ResultsWrapper<types::query::QueryResultObject<Object>>;
    using Joins = types::join_types::IcingaJoins<types::join_types::host::IcingaHostJoinTypes>;

    /// Related objects to join into each result.
    std::optional<Joins> joins;
    /// Metadata to include in each result.
    std::optional<std::vector<types::metadata::IcingaMetadataType>> meta;
    std::optional<types::filter::IcingaFilter> filter;

    /// A builder with every field unset.
    [[nodiscard]] static ListHostsBuilder builder();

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

    friend bool operator==(const ListHosts&, const ListHosts&) = default;
};

/// Collects the fields of a `ListHosts`; none is required, an unset one is absent. `build()` fails with
/// `FilterObjectTypeMismatch` for a filter whose type is not Host.
class ListHostsBuilder
    : public detail::ObjectQueryBuilder<ListHostsBuilder, ListHosts,
                                        types::enums::object_type::IcingaObjectType::Host> {};

inline ListHostsBuilder ListHosts::builder() { return {}; }

}  // namespace ostrel::api::query::monitoring_objects::host
