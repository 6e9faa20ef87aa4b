// The two generator commands: man pages into a directory and a shell completion script into a file.
#pragma once

#include "trelm_quorvix/cli/command_def.hpp"
#include "trelm_quorvix/cli/shell.hpp"
#include "trelm_quorvix/error.hpp"

#include <filesystem>
#include <string_view>

namespace trelm_quorvix::commands {

/// Writes one man page, section 1, for every visible command of `root` into the existing directory `dir`
/// ("quorvix.1", "quorvix-problem-list.1", ...), each command's subcommands first; existing files are replaced.
/// The first failing file ends the generation with `GenerateManpage`; the pages written before it stay.
[[nodiscard]] error::Result<void> generate_manpage(const cli::CommandDef& root, const std::filesystem::path& dir);

/// Creates (or truncates) `file` and writes the completion script of `shell` for the command `program_name`
/// into it. Failing to create or to write the file gives `GenerateShellCompletion`.
[[nodiscard]] error::Result<void> generate_shell_completion(cli::Shell shell, const cli::CommandDef& root,
                                                            std::string_view program_name,
                                                            const std::filesystem::path& file);

}  // namespace trelm_quorvix::commands
