// The shells that completion scripts are generated for.
#pragma once

#include "trelm_quorvix/value_list.hpp"

#include <cstdint>
#include <string_view>

namespace trelm_quorvix::cli {

/// A shell with a completion script writer.
enum class Shell : std::uint8_t { Bash, Elvish, Fish, Powershell, Zsh };

/// Every shell in declaration order.
inline constexpr ValueList<Shell, 5> shell_values{{
    {Shell::Bash, "bash", "", "Bash"},
    {Shell::Elvish, "elvish", "", "Elvish"},
    {Shell::Fish, "fish", "", "Fish"},
    {Shell::Powershell, "powershell", "", "PowerShell"},
    {Shell::Zsh, "zsh", "", "Zsh"},
}};

/// The command-line name and debug name of `value`.
[[nodiscard]] constexpr const ValueListEntry<Shell>& describe(Shell value) noexcept {
    return entry_of(shell_values, value);
}

}  // namespace trelm_quorvix::cli
