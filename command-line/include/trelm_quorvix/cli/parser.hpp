// Parses a command line against a command tree. Parsing returns a value: the matches, or the text to print
// and the exit status for help, version and usage errors; it never prints or exits itself.
#pragma once

#include "trelm_quorvix/cli/command_def.hpp"
#include "trelm_quorvix/cli/matches.hpp"

#include <tl/expected.hpp>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace trelm_quorvix::cli {

/// Why a parse ended without matches.
enum class ParseExitKind : std::uint8_t {
    Help,         ///< -h, --help or the help subcommand: the help on standard output, status 0
    Version,      ///< -V/--version: the version line on standard output, status 0
    HelpOnEmpty,  ///< a command that needs a subcommand was given with nothing after it: its help on
                  ///< standard error, status 2
    UsageError,   ///< an error with the usage and a pointer to --help on standard error, status 2
};

/// What to print, where, and the process exit status, when a parse ends without matches.
struct ParseExit {
    ParseExitKind kind = ParseExitKind::UsageError;
    std::string text;  ///< complete text, ending with a newline

    /// 0 for help and version, 2 otherwise.
    [[nodiscard]] int exit_status() const noexcept;
    /// True when the text belongs on standard output, false for standard error.
    [[nodiscard]] bool to_stdout() const noexcept;
};

/// Parses `args` (the program path first, then the arguments) against `root`. Texts are wrapped to `width`
/// columns. Environment fallbacks come from the tree (captured when it was built).
[[nodiscard]] tl::expected<Matches, ParseExit> parse_matches(const CommandDef& root,
                                                             std::span<const std::string_view> args,
                                                             std::size_t width);

/// The program name shown in usage lines: the last component of `program_path`, or `fallback` when empty.
[[nodiscard]] std::string bin_name_of(std::string_view program_path, std::string_view fallback);

}  // namespace trelm_quorvix::cli
