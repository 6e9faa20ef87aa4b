// The filter expression builder and the yes/no/any value list.
#include "trelm_quorvix/filter.hpp"

#include <fmt/format.h>

#include <utility>

namespace trelm_quorvix::filter {

std::string_view cli_name(YesNoAny value) noexcept {
    // Without a default label, the compiler can warn about an enumerator that is not handled. The
    // return after the switch covers values outside the enumeration.
    switch (value) {
        case YesNoAny::Yes: return "yes";
        case YesNoAny::No: return "no";
        case YesNoAny::Any: return "any";
    }
    return "any";
}

std::string_view help(YesNoAny value) noexcept {
    switch (value) {
        case YesNoAny::Yes: return "it must hold";
        case YesNoAny::No: return "it must not hold";
        case YesNoAny::Any: return "it does not matter";
    }
    return "it does not matter";
}

std::string_view debug_name(YesNoAny value) noexcept {
    switch (value) {
        case YesNoAny::Yes: return "Yes";
        case YesNoAny::No: return "No";
        case YesNoAny::Any: return "Any";
    }
    return "Any";
}

// The builder methods work on an rvalue and return the moved builder, so calls chain on a
// temporary; a named builder must be passed through std::move and reassigned.
Conditions Conditions::condition(std::string term) && {
    terms_.push_back(std::move(term));
    return std::move(*this);
}

// Replaces each {var} in the template by one fresh variable name and stores the value under that
// name, so the value never becomes part of the expression text. As the first variable,
// "match({var}, host.name)" turns into "match(v0, host.name)".
Conditions Conditions::condition_with(std::string_view template_text, VarValue value) && {
    // The count of stored variables serves as the next number. It stays unique because each call
    // adds exactly one and none are removed while building.
    std::string name = fmt::format("v{}", vars_.size());
    constexpr std::string_view placeholder = "{var}";
    std::string term;
    term.reserve(template_text.size() + 4);
    std::size_t pos = 0;
    for (std::size_t found = template_text.find(placeholder); found != std::string_view::npos;
         found = template_text.find(placeholder, pos)) {
        term.append(template_text.substr(pos, found - pos));
        term.append(name);
        pos = found + placeholder.size();
    }
    // The text after the last placeholder, or the whole template if it has none.
    term.append(template_text.substr(pos));
    terms_.push_back(std::move(term));
    vars_.emplace(std::move(name), std::move(value));
    return std::move(*this);
}

Conditions Conditions::condition_if(std::string_view template_text, std::optional<VarValue> value) && {
    // No value means no restriction: neither a term nor a variable is added.
    if (!value) {
        return std::move(*this);
    }
    return std::move(*this).condition_with(template_text, std::move(*value));
}

Conditions Conditions::name(std::string_view attribute, std::optional<std::string_view> pattern) && {
    if (!pattern) {
        return std::move(*this);
    }
    const bool wildcard = pattern->find_first_of("*?") != std::string_view::npos;
    // The doubled braces come out of fmt as a literal {var} for condition_with to replace. For
    // host.name, "web*" gives "match({var}, host.name)" and "web1" gives "host.name == {var}".
    const std::string template_text =
        wildcard ? fmt::format("match({{var}}, {})", attribute) : fmt::format("{} == {{var}}", attribute);
    return std::move(*this).condition_with(template_text, VarValue(std::string(*pattern)));
}

Conditions Conditions::yes_no(YesNoAny value, std::string_view yes_term, std::string_view no_term) && {
    switch (value) {
        case YesNoAny::Yes: return std::move(*this).condition(std::string(yes_term));
        case YesNoAny::No: return std::move(*this).condition(std::string(no_term));
        case YesNoAny::Any: break;
    }
    return std::move(*this);
}

// Without terms the filter is "true", which matches everything. Terms are joined as they stand, so
// one containing || must bring its own parentheses.
BuiltFilter Conditions::build() && {
    BuiltFilter built;
    if (terms_.empty()) {
        built.filter = "true";
    } else {
        built.filter = fmt::format("{}", fmt::join(terms_, " && "));
    }
    built.filter_vars = std::move(vars_);
    return built;
}

}  // namespace trelm_quorvix::filter
