// The output formats: human-readable tables and blocks, or JSON.
#pragma once

#include "trelm_quorvix/value_list.hpp"

#include <cstdint>
#include <string_view>

namespace trelm_quorvix::output {

/// How results are printed.
enum class OutputFormat : std::uint8_t { Human, Json };

/// Every output format in declaration order.
inline constexpr ValueList<OutputFormat, 2> output_format_values{{
    {OutputFormat::Human, "human", "tables and key/value blocks for the terminal", "Human"},
    {OutputFormat::Json, "json", "pretty-printed JSON for scripting", "Json"},
}};

/// The format used when none is chosen.
inline constexpr OutputFormat default_output_format = OutputFormat::Human;

/// The command-line name, help and debug name of `value`.
[[nodiscard]] constexpr const ValueListEntry<OutputFormat>& describe(OutputFormat value) noexcept {
    return entry_of(output_format_values, value);
}

}  // namespace trelm_quorvix::output
