// The command-line side of the yes/no/any value list, built from the list's own names and texts.
#include "trelm_quorvix/filter/yes_no_any.hpp"

namespace trelm_quorvix::filter {

const ValueList<YesNoAny, 3>& yes_no_any_list() noexcept {
    static const ValueList<YesNoAny, 3> list = [] {
        ValueList<YesNoAny, 3> out{};
        for (std::size_t i = 0; i < out.size(); ++i) {
            const YesNoAny value = yes_no_any_values[i];
            out[i] = ValueListEntry<YesNoAny>{value, cli_name(value), help(value), debug_name(value)};
        }
        return out;
    }();
    return list;
}

const ValueListEntry<YesNoAny>& describe(YesNoAny value) noexcept {
    return entry_of(yes_no_any_list(), value);
}

}  // namespace trelm_quorvix::filter
