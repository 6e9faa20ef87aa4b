// The object queries: one request type over the kind of object it lists, and its builder. GET, the URL with
// join and metadata pairs, the filter as body.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <boost/url/url.hpp>
#include <boost/url/url_view.hpp>

#include "ostrel/api/detail/request_body.hpp"
#include "ostrel/api/detail/request_builder.hpp"
#include "ostrel/error.hpp"
#include "ostrel/types/enums/object_type.hpp"
#include "ostrel/types/filter.hpp"
#include "ostrel/types/join_types.hpp"
#include "ostrel/types/metadata.hpp"
#include "ostrel/types/query.hpp"
#include "ostrel/types/rest.hpp"
#include "ostrel/url.hpp"

namespace ostrel::api::query {

/// The path (relative to the base URL) that lists the objects of `type`; empty for a type no query lists.
[[nodiscard]] constexpr std::string_view objects_path(types::enums::object_type::IcingaObjectType type) noexcept {
    using types::enums::object_type::IcingaObjectType;
    if (type == IcingaObjectType::Host) {
        return "v1/objects/hosts";
    }
    if (type == IcingaObjectType::Service) {
        return "v1/objects/services";
    }
    if (type == IcingaObjectType::Downtime) {
        return "v1/objects/downtimes";
    }
    return {};
}

/// The joins of a query over objects whose related objects are of the types `JoinTypes`.
template <class JoinTypes>
struct QueryJoins {
    using Joins = types::join_types::IcingaJoins<JoinTypes>;

    /// Related objects to join into each result.
    std::optional<Joins> joins;

    friend bool operator==(const QueryJoins&, const QueryJoins&) = default;
};

/// No joins, for objects without related ones.
template <>
struct QueryJoins<void> {
    friend bool operator==(const QueryJoins&, const QueryJoins&) = default;
};

template <types::enums::object_type::IcingaObjectType Type, class O, class JoinTypes>
class ObjectQueryBuilder;

/// Lists the objects of type `Type`, all of them or those its filter selects, as `O` records; `JoinTypes` are
/// the types of their related objects to join (void for none).
template <types::enums::object_type::IcingaObjectType Type, class O, class JoinTypes = void>
struct ObjectQuery : QueryJoins<JoinTypes> {
    static constexpr std::string_view path = objects_path(Type);
    static_assert(!path.empty(), "no query lists objects of this type");
    static constexpr std::array filter_types{Type};
    static constexpr bool has_joins = !std::is_void_v<JoinTypes>;
    /// The queried record.
    using Object = O;
    using Reply = types::query::ResultsWrapper<types::query::QueryResultObject<Object>>;

    /// Metadata to include in each result.
    std::optional<std::vector<types::metadata::IcingaMetadataType>> meta;
    std::optional<types::filter::IcingaFilter> filter;

    static constexpr auto request_fields() {
        using R = ObjectQuery;
        if constexpr (has_joins) {
            return detail::request_fields(detail::field<&R::joins>("joins"), detail::field<&R::meta>("meta"),
                                          detail::field<&R::filter>("filter"));
        } else {
            return detail::request_fields(detail::field<&R::meta>("meta"), detail::field<&R::filter>("filter"));
        }
    }

    /// A builder with every field unset.
    [[nodiscard]] static ObjectQueryBuilder<Type, O, JoinTypes> builder();

    /// Always GET (sent as POST with X-HTTP-Method-Override when a filter is set).
    [[nodiscard]] types::rest::HttpMethod method() const noexcept { return types::rest::HttpMethod::Get; }

    /// The base URL joined with the path, then the join pairs (when joins are set), then the metadata pairs;
    /// fails with `CouldNotParseUrlFragment`, or with the error of a pair writer.
    [[nodiscard]] error::Result<boost::urls::url> url(const boost::urls::url_view& base_url) const {
        error::Result<boost::urls::url> out = ostrel::url::join(base_url, path);
        if (!out) {
            return out;
        }
        if constexpr (has_joins) {
            if (this->joins) {
                if (auto added = types::join_types::add_joins_to_url(*out, *this->joins); !added) {
                    return tl::unexpected(std::move(added).error());
                }
            }
        }
        if (meta) {
            if (auto added = types::metadata::add_meta_to_url(*out, *meta); !added) {
                return tl::unexpected(std::move(added).error());
            }
        }
        return out;
    }

    /// The filter when set; without one the query is a plain GET for all objects.
    [[nodiscard]] error::Result<std::optional<types::rest::RequestBody>> request_body() const {
        return detail::filter_body(filter);
    }

    friend bool operator==(const ObjectQuery&, const ObjectQuery&) = default;
};

/// Collects the fields of an object query; none is required, an unset one is absent. `build()` fails with
/// `FilterObjectTypeMismatch` for a filter of another object type.
template <types::enums::object_type::IcingaObjectType Type, class O, class JoinTypes>
class ObjectQueryBuilder
    : public detail::RequestBuilder<ObjectQueryBuilder<Type, O, JoinTypes>, ObjectQuery<Type, O, JoinTypes>> {
    using R = ObjectQuery<Type, O, JoinTypes>;

public:
    /// Related objects to join into each result; only for objects that have related ones.
    template <class J = JoinTypes>
        requires(!std::is_void_v<J>)
    ObjectQueryBuilder& joins(std::optional<typename QueryJoins<J>::Joins> value) {
        return this->template set<&QueryJoins<J>::joins>(std::move(value));
    }
    ObjectQueryBuilder& meta(std::optional<std::vector<types::metadata::IcingaMetadataType>> value) {
        return this->template set<&R::meta>(std::move(value));
    }
    ObjectQueryBuilder& filter(std::optional<types::filter::IcingaFilter> value) {
        return this->template set<&R::filter>(std::move(value));
    }
};

template <types::enums::object_type::IcingaObjectType Type, class O, class JoinTypes>
ObjectQueryBuilder<Type, O, JoinTypes> ObjectQuery<Type, O, JoinTypes>::builder() {
    return {};
}

}  // namespace ostrel::api::query
