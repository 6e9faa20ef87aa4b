// Join selections of object queries and their URL query parameters.
#pragma once

#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <boost/url/url.hpp>

#include "ostrel/error.hpp"
#include "ostrel/types/join_types/host.hpp"
#include "ostrel/types/join_types/service.hpp"
#include "ostrel/types/url_query.hpp"

namespace ostrel::types::join_types {

/// Which related objects of type J a query joins into each result.
template <class J>
class IcingaJoins {
public:
    /// Join nothing.
    struct NoJoins {
        friend bool operator==(const NoJoins&, const NoJoins&) = default;
    };
    /// Join the objects in `full` whole, and of those in `partial` only the listed fields.
    struct SpecificJoins {
        std::vector<J> full;
        std::map<J, std::vector<std::string>> partial;
        friend bool operator==(const SpecificJoins&, const SpecificJoins&) = default;
    };
    /// Join every related object.
    struct AllJoins {
        friend bool operator==(const AllJoins&, const AllJoins&) = default;
    };

    using Variant = std::variant<NoJoins, SpecificJoins, AllJoins>;

    IcingaJoins() = default;
    template <class T>
        requires std::is_constructible_v<Variant, T&&> && (!std::is_same_v<std::remove_cvref_t<T>, IcingaJoins>)
    IcingaJoins(T&& value) : value_(std::forward<T>(value)) {}  // NOLINT(google-explicit-constructor)

    [[nodiscard]] const Variant& variant() const noexcept { return value_; }

    friend bool operator==(const IcingaJoins&, const IcingaJoins&) = default;

private:
    Variant value_;
};

/// Appends the join parameters of `joins` to the query of `url`: nothing for NoJoins, all_joins=1 for
/// AllJoins, and for SpecificJoins one joins=<type> per `full` entry, then one joins=<type>.<field> per
/// field of `partial` in ascending join type order. Never fails.
template <class J>
[[nodiscard]] error::Result<void> add_joins_to_url(boost::urls::url& url, const IcingaJoins<J>& joins) {
    using Joins = IcingaJoins<J>;
    if (std::holds_alternative<typename Joins::AllJoins>(joins.variant())) {
        url_query::append_query_pair(url, "all_joins", "1");
    } else if (const auto* specific = std::get_if<typename Joins::SpecificJoins>(&joins.variant())) {
        for (const J& join : specific->full) {
            url_query::append_query_pair(url, "joins", name(join));
        }
        for (const auto& [join, fields] : specific->partial) {
            for (const std::string& field : fields) {
                std::string value(name(join));
                value.push_back('.');
                value += field;
                url_query::append_query_pair(url, "joins", value);
            }
        }
    }
    return {};
}

}  // namespace ostrel::types::join_types
