// Help, usage and version texts rendered from the command tree.
#pragma once

#include "trelm_quorvix/cli/command_def.hpp"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace trelm_quorvix::cli {

/// Short help (-h: one line per option) or long help (--help: long texts and every possible value).
enum class HelpKind : std::uint8_t { Short, Long };

/// The help of the last command of `path` (the commands from the root down, at least one), with usage lines
/// naming the program `bin_name`, wrapped to `width` columns; ends with a newline.
[[nodiscard]] std::string render_help(std::span<const CommandDef* const> path, std::string_view bin_name,
                                      HelpKind kind, std::size_t width);

/// The help of the generated `help` subcommand of the last command of `path`.
[[nodiscard]] std::string render_help_subcommand_help(std::span<const CommandDef* const> path,
                                                      std::string_view bin_name, std::size_t width);

/// "Usage: quorvix problem list [OPTIONS]" for the last command of `path`, without a trailing newline; wrapped
/// to `width` columns unless `width` is 0.
[[nodiscard]] std::string render_usage(std::span<const CommandDef* const> path, std::string_view bin_name,
                                       std::size_t width = 0);

/// "quorvix 0.2.0" and a newline: the name and version of `root`.
[[nodiscard]] std::string render_version(const CommandDef& root);

/// How an option is named in messages: "--host <HOST>" or "--soft".
[[nodiscard]] std::string display_arg(const ArgDef& arg);

}  // namespace trelm_quorvix::cli
