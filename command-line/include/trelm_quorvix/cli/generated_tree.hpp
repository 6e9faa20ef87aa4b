// The command tree completed the way the parser sees it, for the man page and completion writers: the
// implicit -h/--help and -V/--version options, the global options of the commands above, and optionally the
// generated `help` subcommands.
#pragma once

#include "trelm_quorvix/cli/command_def.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace trelm_quorvix::cli {

/// One visible command of the completed tree.
struct GeneratedCommand {
    std::vector<std::string> names;  ///< the command path, the program name first: {"quorvix", "problem", "list"}
    std::string about;
    /// The command's own options, then -h/--help, then -V/--version where the command has a version.
    std::vector<ArgDef> options;
    /// The global options of the commands above, outermost first; empty for the root and for help commands.
    std::vector<ArgDef> globals;
    /// The visible subcommands in declaration order, the generated `help` last when there is one.
    std::vector<GeneratedCommand> subcommands;
    bool subcommand_required = false;
    /// Part of a generated `help` subtree: it takes no options, only the names of the commands below.
    bool help = false;

    /// "quorvix-problem-list": the names joined by "-".
    [[nodiscard]] std::string display_name() const;
    /// "quorvix problem list": the names joined by " ".
    [[nodiscard]] std::string command_line() const;
    /// The options accepted here: the globals, then the own options.
    [[nodiscard]] std::vector<const ArgDef*> all_options() const;
};

/// Whether the generated `help` subcommands are part of the completed tree.
enum class HelpSubcommands : std::uint8_t { Off, On };

/// The completed tree of `root`, its top command named `program_name`. Hidden commands are left out. With
/// `HelpSubcommands::On`, every command whose parser adds a `help` subcommand gets one, whose subtree mirrors the
/// command's visible subcommands.
[[nodiscard]] GeneratedCommand complete_tree(const CommandDef& root, std::string_view program_name,
                                             HelpSubcommands help_subcommands);

/// Every command of `tree`, depth first with each command after its subcommands.
[[nodiscard]] std::vector<const GeneratedCommand*> depth_first(const GeneratedCommand& tree);

/// Every command of `tree`, depth first with each command before its subcommands.
[[nodiscard]] std::vector<const GeneratedCommand*> pre_order(const GeneratedCommand& tree);

}  // namespace trelm_quorvix::cli
