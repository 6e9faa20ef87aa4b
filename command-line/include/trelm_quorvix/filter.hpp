// The builder of Icinga filter expressions whose user-supplied values travel only as filter variables.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace trelm_quorvix::filter {

/// A three-way condition of the command line: it must hold, it must not hold, or it does not matter.
enum class YesNoAny { Yes, No, Any };

/// Every value, in declaration order.
inline constexpr std::array<YesNoAny, 3> yes_no_any_values{YesNoAny::Yes, YesNoAny::No, YesNoAny::Any};

/// The command-line name: "yes", "no", "any".
[[nodiscard]] std::string_view cli_name(YesNoAny value) noexcept;
/// The one-line help text: "it must hold", "it must not hold", "it does not matter".
[[nodiscard]] std::string_view help(YesNoAny value) noexcept;
/// The debug form, the value name: "Yes", "No", "Any".
[[nodiscard]] std::string_view debug_name(YesNoAny value) noexcept;

/// The value of one filter variable: a JSON string, a JSON integer, or a JSON array of either.
using VarValue = std::variant<std::string, std::int64_t, std::vector<std::string>, std::vector<std::int64_t>>;

/// Variables by name, in plain text order ("v10" before "v2").
using Vars = std::map<std::string, VarValue>;

/// The finished filter: the expression text and its variables.
struct BuiltFilter {
    std::string filter;
    Vars filter_vars;
};

/// Collects conditions; each value-carrying condition adds a variable named "v" and the number of variables
/// added before it. Every operation takes the builder by value and returns it, so calls chain:
/// `Conditions().name("host.name", host).yes_no(ack, "a", "b").build()`.
class Conditions {
public:
    /// A builder without terms or variables.
    Conditions() = default;

    /// Appends `term` unchanged.
    [[nodiscard]] Conditions condition(std::string term) &&;

    /// Adds a variable holding `value` and appends `template_text` with every "{var}" replaced by its name.
    [[nodiscard]] Conditions condition_with(std::string_view template_text, VarValue value) &&;

    /// `condition_with` when `value` is present; the builder unchanged otherwise.
    [[nodiscard]] Conditions condition_if(std::string_view template_text, std::optional<VarValue> value) &&;

    /// With a pattern: "match({var}, attribute)" when it holds "*" or "?", else "attribute == {var}", the
    /// pattern as a string variable. Without one, unchanged.
    [[nodiscard]] Conditions name(std::string_view attribute, std::optional<std::string_view> pattern) &&;

    /// Yes appends `yes_term`, No appends `no_term`, Any leaves the builder unchanged.
    [[nodiscard]] Conditions yes_no(YesNoAny value, std::string_view yes_term, std::string_view no_term) &&;

    /// The terms joined by " && " ("true" without terms) and the variables.
    [[nodiscard]] BuiltFilter build() &&;

private:
    std::vector<std::string> terms_;
    Vars vars_;
};

}  // namespace trelm_quorvix::filter
