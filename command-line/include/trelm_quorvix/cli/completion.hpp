// The shell completion writers: one script per shell, generated from the command tree.
#pragma once

#include "trelm_quorvix/cli/command_def.hpp"
#include "trelm_quorvix/cli/generated_tree.hpp"
#include "trelm_quorvix/cli/shell.hpp"

#include <string>
#include <string_view>

namespace trelm_quorvix::cli {

/// The completion script for `shell` that completes the command `program_name` with the tree of `root`:
/// subcommands (the generated `help` included), options, the values of value lists, and file or directory paths
/// for path options.
[[nodiscard]] std::string render_completion(Shell shell, const CommandDef& root, std::string_view program_name);

namespace detail {

/// The writers behind `render_completion`, each over the tree completed with its `help` subcommands.
[[nodiscard]] std::string bash_completion(const GeneratedCommand& tree);
[[nodiscard]] std::string elvish_completion(const GeneratedCommand& tree);
[[nodiscard]] std::string fish_completion(const GeneratedCommand& tree);
[[nodiscard]] std::string powershell_completion(const GeneratedCommand& tree);
[[nodiscard]] std::string zsh_completion(const GeneratedCommand& tree);

/// `name` as a shell identifier fragment: letters, digits and "_" kept, everything else "_".
[[nodiscard]] std::string identifier(std::string_view name);

/// `text` in single quotes for POSIX shells (a quote inside becomes '\'').
[[nodiscard]] std::string single_quoted(std::string_view text);

}  // namespace detail

}  // namespace trelm_quorvix::cli
