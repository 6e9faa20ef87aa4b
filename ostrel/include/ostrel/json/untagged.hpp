// Untagged alternatives: one of several value forms, tried in order on the same JSON value.
//
// The type holds `value`, a std::variant of the alternatives' types in declaration order, and lists them:
//
//     struct IcingaCommandParameter {
//         std::variant<std::string, bool, std::int64_t> value;
//         static constexpr auto json_untagged() {
//             return json::untagged("IcingaCommandParameter",
//                                   json::alternative<std::string>("String"),
//                                   json::alternative<bool>("Boolean"),
//                                   json::alternative<std::int64_t>("Integer"));
//         }
//     };
//
// The first alternative that reads wins; when none does, the read fails with "data did not match any variant
// of untagged enum {name}". Written, the held value stands alone; shown, as Name(value).
#pragma once

#include "ostrel/json/detail/content_reader.hpp"
#include "ostrel/json/debug.hpp"
#include "ostrel/json/forms.hpp"
#include "ostrel/json/detail/reader.hpp"

#include <fmt/format.h>

#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

namespace ostrel::json {

template <class T, class Form>
struct Alternative {
    using value_type = T;
    using form = Form;
    static_assert(std::is_same_v<T, typename Form::value_type>, "an alternative's type differs from its form's");
    std::string_view name;
};

/// Declares one alternative; its form defaults from its type.
template <class T, class Form = default_form_t<T>>
[[nodiscard]] constexpr Alternative<T, Form> alternative(std::string_view name) {
    return Alternative<T, Form>{name};
}

template <class... As>
struct UntaggedDecl {
    std::string_view type_name;
    std::tuple<As...> alternatives;
};

template <class... As>
[[nodiscard]] constexpr UntaggedDecl<As...> untagged(std::string_view type_name, As... alternatives) {
    return UntaggedDecl<As...>{type_name, std::tuple<As...>(alternatives...)};
}

namespace detail {

template <class U>
struct UntaggedInfo {
    static constexpr auto decl = U::json_untagged();
    using Tuple = std::remove_cvref_t<decltype(decl.alternatives)>;
    static constexpr std::size_t count = std::tuple_size_v<Tuple>;
    template <std::size_t I>
    using alt_t = std::tuple_element_t<I, Tuple>;
    static_assert(std::variant_size_v<decltype(U::value)> == count,
                  "the variant `value` must hold exactly the alternatives, in order");
};

/// Tries each alternative with a fresh reader from make_reader(); the first that reads is kept, and
/// read_by(reader) is told which reader read it.
template <class U, class MakeReader, class ReadBy>
bool try_alternatives(U& out, ReadContext& ctx, MakeReader&& make_reader, ReadBy&& read_by) {
    using I = UntaggedInfo<U>;
    ++ctx.quiet;
    const bool found = [&]<std::size_t... K>(std::index_sequence<K...>) {
        auto one = [&]<std::size_t Kc>(std::integral_constant<std::size_t, Kc>) {
            using A = typename I::template alt_t<Kc>;
            static_assert(std::is_same_v<typename A::value_type, std::variant_alternative_t<Kc, decltype(U::value)>>,
                          "the variant's alternative differs from the declared one");
            typename A::value_type candidate{};
            auto reader = make_reader();
            if (A::form::read(reader, candidate)) {
                out.value.template emplace<Kc>(std::move(candidate));
                read_by(reader);
                return true;
            }
            ctx.clear_failure();
            return false;
        };
        return (one(std::integral_constant<std::size_t, K>{}) || ...);
    }(std::make_index_sequence<I::count>{});
    --ctx.quiet;
    return found;
}

template <class U>
std::string no_variant_message(ReadContext& ctx) {
    return ctx.quiet == 0
               ? fmt::format("data did not match any variant of untagged enum {}", UntaggedInfo<U>::decl.type_name)
               : std::string();
}

template <class U>
bool read_untagged(TextReader& r, U& out) {
    if (!r.skip_ws()) {
        return r.fail(Syntax::eof_value, Where::peek);
    }
    // Each alternative reads the text as a parsed value would be read. What one of them reads in full
    // is well-formed (held readers check every byte they pass), so the text is checked on its own only
    // when none reads: a malformed value then fails as such, with its place.
    ReadContext& ctx = r.context();
    const char* end = nullptr;
    if (try_alternatives(
            out, ctx, [&] { return r.held_here(); }, [&](const TextReader& done) { end = done.cursor(); })) {
        r.move_to(end);
        return true;
    }
    if (!r.check_value()) {
        return false;
    }
    return r.fail_custom(no_variant_message<U>(ctx), Where::late);
}

template <class U>
bool read_untagged(ContentReader& r, U& out) {
    ReadContext& ctx = r.context();
    if (try_alternatives(out, ctx, [&] { return r; }, [](const ContentReader&) {})) {
        return true;
    }
    return r.fail_custom(no_variant_message<U>(ctx), Where::late);
}

template <class U, class Visit>
void visit_held(const U& u, Visit&& visit) {
    using I = UntaggedInfo<U>;
    [&]<std::size_t... K>(std::index_sequence<K...>) {
        (void)((u.value.index() == K ? (visit(std::get<K>(I::decl.alternatives), std::get<K>(u.value)), true)
                                     : false) ||
               ...);
    }(std::make_index_sequence<I::count>{});
}

template <class U>
void debug_untagged(DebugWriter& w, const U& u) {
    visit_held(u, [&](const auto& alt, const auto& v) {
        w.begin_tuple(alt.name);
        w.tuple_element();
        write_debug(w, v);
        w.end_tuple();
    });
}

}  // namespace detail

namespace form {

template <class U>
struct Untagged {
    using value_type = U;
    template <class B>
    [[nodiscard]] static bool read(B& b, U& out) {
        return detail::read_untagged(b, out);
    }
    static void write(TextWriter& w, const U& u) {
        detail::visit_held(u, [&](const auto& alt, const auto& v) {
            using A = std::remove_cvref_t<decltype(alt)>;
            A::form::write(w, v);
        });
    }
    [[nodiscard]] static Value to_value(const U& u) {
        Value out;
        detail::visit_held(u, [&](const auto& alt, const auto& v) {
            using A = std::remove_cvref_t<decltype(alt)>;
            out = A::form::to_value(v);
        });
        return out;
    }
};

}  // namespace form

}  // namespace ostrel::json
