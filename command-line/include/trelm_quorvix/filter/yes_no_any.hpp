// The command-line side of the yes/no/any value list: its entries for the parser, the help and the debug form.
#pragma once

#include "trelm_quorvix/value_list.hpp"
#include "trelm_quorvix/filter.hpp"

namespace trelm_quorvix::filter {

/// Every value in declaration order, with its command-line name, help and debug name.
[[nodiscard]] const ValueList<YesNoAny, 3>& yes_no_any_list() noexcept;

/// The command-line name, help and debug name of `value`.
[[nodiscard]] const ValueListEntry<YesNoAny>& describe(YesNoAny value) noexcept;

}  // namespace trelm_quorvix::filter
