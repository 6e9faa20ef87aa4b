// A three-way condition: it must hold, it must not hold, or it does not matter.
#pragma once

#include "trelm_quorvix/cli/value_list.hpp"

#include <cstdint>
#include <string_view>

namespace trelm_quorvix::filter {

/// A three-way condition on a flag of an object.
enum class YesNoAny : std::uint8_t { Yes, No, Any };

/// Every value in declaration order.
inline constexpr cli::ValueList<YesNoAny, 3> yes_no_any_values{{
    {YesNoAny::Yes, "yes", "it must hold", "Yes"},
    {YesNoAny::No, "no", "it must not hold", "No"},
    {YesNoAny::Any, "any", "it does not matter", "Any"},
}};

/// The command-line name, help and debug name of `value`.
[[nodiscard]] constexpr const cli::ValueListEntry<YesNoAny>& describe(YesNoAny value) noexcept {
    return cli::entry_of(yes_no_any_values, value);
}

}  // namespace trelm_quorvix::filter
