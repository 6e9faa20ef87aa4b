// Lookups in the command tree.
#include "trelm_quorvix/cli/command_def.hpp"

namespace trelm_quorvix::cli {

// Scans one command's direct subcommands or arguments in order, comparing the name or id exactly,
// and returns a pointer into that command's own list, or nullptr.
const CommandDef* CommandDef::find_subcommand(std::string_view wanted) const noexcept {
    for (const auto& sub : subcommands) {
        if (sub.name == wanted) {
            return &sub;
        }
    }
    return nullptr;
}

const ArgDef* CommandDef::find_arg(std::string_view wanted) const noexcept {
    for (const auto& a : args) {
        if (a.id == wanted) {
            return &a;
        }
    }
    return nullptr;
}

}  // namespace trelm_quorvix::cli
