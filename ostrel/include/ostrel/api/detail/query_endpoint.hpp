// What the three object queries share as request types: GET, their URL with join and metadata pairs,
// the filter as body.
#pragma once

#include <optional>
#include <utility>
#include <string_view>
#include <vector>

#include <boost/url/url.hpp>
#include <boost/url/url_view.hpp>

#include "ostrel/api/detail/builder_field.hpp"
#include "ostrel/api/detail/request_body.hpp"
#include "ostrel/error.hpp"
#include "ostrel/types/enums/object_type.hpp"
#include "ostrel/types/filter.hpp"
#include "ostrel/types/join_types.hpp"
#include "ostrel/types/metadata.hpp"
#include "ostrel/types/rest.hpp"
#include "ostrel/url.hpp"

namespace ostrel::api::detail {

/// The base URL joined with `path`, then the join pairs (when `joins` is present), then the metadata pairs
/// (when `meta` is present). Fails with `CouldNotParseUrlFragment`, or with the error of a pair writer.
template <class J>
[[nodiscard]] error::Result<boost::urls::url> query_url(
    const boost::urls::url_view& base_url, std::string_view path,
    const std::optional<types::join_types::IcingaJoins<J>>& joins,
    const std::optional<std::vector<types::metadata::IcingaMetadataType>>& meta) {
    error::Result<boost::urls::url> out = ostrel::url::join(base_url, path);
    if (!out) {
        return out;
    }
    if (joins) {
        if (auto added = types::join_types::add_joins_to_url(*out, *joins); !added) {
            return tl::unexpected(std::move(added).error());
        }
    }
    if (meta) {
        if (auto added = types::metadata::add_meta_to_url(*out, *meta); !added) {
            return tl::unexpected(std::move(added).error());
        }
    }
    return out;
}

/// The query URL of a type without joins.
[[nodiscard]] inline error::Result<boost::urls::url> query_url(
    const boost::urls::url_view& base_url, std::string_view path,
    const std::optional<std::vector<types::metadata::IcingaMetadataType>>& meta) {
    return query_url<types::join_types::host::IcingaHostJoinTypes>(base_url, path, std::nullopt, meta);
}

/// The body of a query: the filter when set; without one the query is a plain GET for all objects.
[[nodiscard]] inline error::Result<std::optional<types::rest::RequestBody>> query_body(
    const std::optional<types::filter::IcingaFilter>& filter) {
    return filter_body(filter);
}

/// The builder the object queries share: joins (for a query that has them), metadata and a filter whose
/// object type must be `Type`. None is required; an unset one is absent. `Derived` is the query's own builder.
template <class Derived, class Query, types::enums::object_type::IcingaObjectType Type>
class ObjectQueryBuilder {
public:
    /// Related objects to join into each result; only for a query that has joins.
    template <class Q = Query>
        requires requires { typename Q::Joins; }
    Derived& joins(std::optional<typename Q::Joins> value) {
        joins_.set(std::move(value));
        return static_cast<Derived&>(*this);
    }
    Derived& meta(std::optional<std::vector<types::metadata::IcingaMetadataType>> value) {
        meta_.set(std::move(value));
        return static_cast<Derived&>(*this);
    }
    Derived& filter(std::optional<types::filter::IcingaFilter> value) {
        filter_.set(std::move(value));
        return static_cast<Derived&>(*this);
    }

    /// The query, from copies of the set values. Fails with `FilterObjectTypeMismatch` for a filter of
    /// another object type.
    [[nodiscard]] error::Result<Query> build() const {
        if (auto ok = check_filter_type(filter_, {Type}); !ok) {
            return tl::unexpected(std::move(ok).error());
        }
        Query out;
        if constexpr (has_joins) {
            out.joins = joins_.value_or(std::nullopt);
        }
        out.meta = meta_.value_or(std::nullopt);
        if (filter_.is_set()) {
            out.filter = filter_.value();
        }
        return out;
    }

private:
    static constexpr bool has_joins = requires { typename Query::Joins; };
    struct NoJoins {};
    template <class Q>
    struct JoinsOf {
        using type = NoJoins;
    };
    template <class Q>
        requires requires { typename Q::Joins; }
    struct JoinsOf<Q> {
        using type = typename Q::Joins;
    };

    BuilderField<std::optional<typename JoinsOf<Query>::type>> joins_;
    BuilderField<std::optional<std::vector<types::metadata::IcingaMetadataType>>> meta_;
    BuilderField<std::optional<types::filter::IcingaFilter>> filter_;
};

}  // namespace ostrel::api::detail
