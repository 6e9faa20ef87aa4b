// Requests declared once as a field table, and the one builder for all of them: a draft of the request and
// which of its fields were set.
//
// A request lists its fields in declaration order in a static member function, and names the object types
// its filter may select:
//
//     struct RemoveAcknowledgement {
//         std::string author;
//         std::optional<IcingaFilter> filter;
//
//         static constexpr std::array filter_types{IcingaObjectType::Host, IcingaObjectType::Service};
//         static constexpr auto request_fields() {
//             using R = RemoveAcknowledgement;
//             return detail::request_fields(detail::required<&R::author>("author"),
//                                           detail::field<&R::filter>("filter"));
//         }
//     };
//
// required<&R::m>("name"): a build fails unless the field was set, an optional one possibly to absent;
// field<&R::m>("name"): an optional member that stays absent unless set. The name is the field's body key
// and its debug name. Rules among the fields go in `static error::Result<void> check_rules(const R&)`.
//
// The request's builder derives from RequestBuilder and names one setter per field:
//
//     Builder& author(std::string value) { return set<&R::author>(std::move(value)); }
#pragma once

#include <bitset>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

#include "ostrel/error.hpp"
#include "ostrel/json/debug.hpp"
#include "ostrel/json/record.hpp"
#include "ostrel/types/enums/object_type.hpp"
#include "ostrel/types/filter.hpp"

namespace ostrel::api::detail {

using json::detail::member_value_t;
template <class T>
inline constexpr bool is_optional_v = json::detail::is_optional<T>::value;

/// One field of a request: the member, its name, and whether a build needs it set.
template <auto Member, bool Required>
struct RequestField {
    static constexpr auto member = Member;
    static constexpr bool required = Required;
    std::string_view name;
};

/// Declares a field that a build needs set.
template <auto Member>
[[nodiscard]] constexpr RequestField<Member, true> required(std::string_view name) {
    return {name};
}

/// Declares an optional field that stays absent unless set.
template <auto Member>
[[nodiscard]] constexpr RequestField<Member, false> field(std::string_view name) {
    static_assert(is_optional_v<member_value_t<Member>>, "a field that may stay unset must be optional");
    return {name};
}

/// A request's table: its fields in declaration order.
template <class... Fs>
[[nodiscard]] constexpr std::tuple<Fs...> request_fields(Fs... fields) {
    return std::tuple<Fs...>(fields...);
}

template <class R>
struct RequestInfo {
    static constexpr auto fields = R::request_fields();
    static constexpr std::size_t count = std::tuple_size_v<std::remove_cvref_t<decltype(fields)>>;

    /// The position of `Member` in the table.
    template <auto Member>
    static constexpr std::size_t index_of = [] {
        std::size_t at = count;
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            auto one = [&](auto i) {
                using F = std::tuple_element_t<decltype(i)::value, std::remove_cvref_t<decltype(fields)>>;
                if constexpr (std::is_same_v<std::remove_cv_t<decltype(F::member)>, decltype(Member)>) {
                    if (F::member == Member) {
                        at = decltype(i)::value;
                    }
                }
            };
            (one(std::integral_constant<std::size_t, I>{}), ...);
        }(std::make_index_sequence<count>{});
        return at;
    }();
};

/// Calls `visit` with each field of R's table, in declaration order.
template <class R, class Visit>
void for_each_request_field(Visit&& visit) {
    std::apply([&](const auto&... f) { (visit(f), ...); }, RequestInfo<R>::fields);
}

/// Fails with `FilterObjectTypeMismatch` when `filter` is present and its object type is not one of
/// `accepted` (listed in the error in the given order).
[[nodiscard]] inline error::Result<void> check_filter_type(
    const std::optional<types::filter::IcingaFilter>& filter,
    std::span<const types::enums::object_type::IcingaObjectType> accepted) {
    if (!filter) {
        return {};
    }
    for (const auto type : accepted) {
        if (type == filter->object_type) {
            return {};
        }
    }
    return tl::unexpected(error::Error::FilterObjectTypeMismatch{
        std::vector<types::enums::object_type::IcingaObjectType>(accepted.begin(), accepted.end()),
        filter->object_type});
}

/// The builder of a request R: a draft of R and which of its fields were set. A field whose type is itself
/// optional can be set to the explicit absence of a value, which is different from never having been set.
/// `Derived` is the request's own builder, which names one setter per field.
template <class Derived, class R>
class RequestBuilder {
public:
    /// The request, from copies of the set values. Fails first with the error of the request's own rules
    /// among its fields (`R::check_rules`, where it has some), then with `FilterObjectTypeMismatch` for a
    /// filter of an object type the request does not take, then with `UninitializedFieldInBuilder` for the
    /// first required field unset, in table order.
    [[nodiscard]] error::Result<R> build() const {
        if constexpr (requires { R::check_rules(draft_); }) {
            if (auto ok = R::check_rules(draft_); !ok) {
                return tl::unexpected(std::move(ok).error());
            }
        }
        if (auto ok = check_filter_type(draft_.filter, R::filter_types); !ok) {
            return tl::unexpected(std::move(ok).error());
        }
        if (const std::string_view unset = first_unset_required(); !unset.empty()) {
            return tl::unexpected(error::Error::UninitializedFieldInBuilder{std::string(unset)});
        }
        return draft_;
    }

protected:
    /// Sets one field, replacing an earlier value.
    template <auto Member>
    Derived& set(member_value_t<Member> value) {
        constexpr std::size_t index = Info::template index_of<Member>;
        static_assert(index < Info::count, "the member is not in the request's field table");
        draft_.*Member = std::move(value);
        set_.set(index);
        return static_cast<Derived&>(*this);
    }

private:
    using Info = RequestInfo<R>;

    [[nodiscard]] std::string_view first_unset_required() const {
        std::string_view unset;
        std::size_t i = 0;
        for_each_request_field<R>([&](const auto& f) {
            if (f.required && unset.empty() && !set_.test(i)) {
                unset = f.name;
            }
            ++i;
        });
        return unset;
    }

    // The fields never set hold their empty values.
    R draft_{};
    std::bitset<Info::count> set_;
};

}  // namespace ostrel::api::detail
