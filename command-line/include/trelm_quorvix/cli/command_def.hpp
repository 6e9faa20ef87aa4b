// The declarative command tree: commands, their options, value lists, relations, environment fallbacks and
// help texts. One tree drives parsing, help and usage texts, man pages and completion scripts.
#pragma once

#include "trelm_quorvix/value_list.hpp"

#include <tl/expected.hpp>

#include <any>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trelm_quorvix::cli {

/// How an option consumes the command line.
enum class ArgAction : std::uint8_t {
    Set,      ///< takes one value, may be given once per command level
    Append,   ///< takes one value per occurrence and collects them in order
    SetTrue,  ///< a flag: no value, may be given once per command level
};

/// What kind of value an option takes, for completion scripts and man pages.
enum class ValueHint : std::uint8_t { None, Text, DirPath, FilePath, Other };

/// Turns the text of one value into its typed form, or says why it is refused.
using ValueParser = std::function<tl::expected<std::any, std::string>(std::string_view)>;

/// One permitted value of an option with a value list.
struct PossibleValue {
    std::string name;
    std::string help;
};

/// An environment variable that supplies an option's value when the option is not given.
struct EnvFallback {
    std::string name;
    /// The variable's value when the tree was built; absent when it was not set.
    std::optional<std::string> value;
};

/// One option of a command.
struct ArgDef {
    std::string id;                   ///< identifier the parse result is read by, e.g. "password_timeout"
    std::string long_name;            ///< without the leading "--"
    std::optional<char> short_name;   ///< without the leading "-"
    std::string value_name;           ///< e.g. "HOST"; empty for flags
    std::string help;                 ///< one line, shown by -h
    std::string long_help;            ///< shown by --help in place of `help` when not empty
    ArgAction action = ArgAction::Set;
    /// Converts a value; for an option with possible values the parser stores the index of the value instead.
    ValueParser parser;
    std::vector<PossibleValue> possible_values;
    ValueHint hint = ValueHint::Text;
    bool required = false;
    bool global = false;  ///< accepted by every command below the one that defines it
    std::optional<std::string> default_value;  ///< given as text, parsed like a command-line value
    std::optional<EnvFallback> env;
    std::vector<std::string> conflicts_with;   ///< ids; the relation holds in both directions
    std::vector<std::string> requires_ids;     ///< ids that must be given when this option is given
    std::vector<std::string> required_unless;  ///< this option is required unless one of these ids is given

    /// True when the option takes a value.
    [[nodiscard]] bool takes_value() const noexcept { return action != ArgAction::SetTrue; }
};

/// One command of the tree.
struct CommandDef {
    std::string name;
    std::string about;
    std::string version;  ///< empty: no -V/--version on this command
    std::vector<ArgDef> args;
    std::vector<CommandDef> subcommands;
    bool subcommand_required = false;
    /// Given with nothing after it (and no environment fallback set), the command shows its help as an error.
    bool help_when_empty = false;
    /// The parser adds a `help` subcommand when the command has subcommands.
    bool help_subcommand = true;
    bool hidden = false;

    /// The subcommand named exactly `wanted`, or nullptr.
    [[nodiscard]] const CommandDef* find_subcommand(std::string_view wanted) const noexcept;
    /// The option with this id, or nullptr.
    [[nodiscard]] const ArgDef* find_arg(std::string_view id) const noexcept;
};

/// The help line of the generated `help` subcommand.
inline constexpr std::string_view help_subcommand_about = "Print this message or the help of the given subcommand(s)";

/// The possible values of an option that takes a value of `list`, in declaration order. The parser matches
/// them exactly and stores the index of the matching value.
template <class E, std::size_t N>
[[nodiscard]] std::vector<PossibleValue> possible_values_of(const ValueList<E, N>& list) {
    std::vector<PossibleValue> out;
    out.reserve(N);
    for (const auto& e : list) {
        out.push_back(PossibleValue{std::string(e.name), std::string(e.help)});
    }
    return out;
}

}  // namespace trelm_quorvix::cli
