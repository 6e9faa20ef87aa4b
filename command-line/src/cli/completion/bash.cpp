// The bash completion writer: a table of the commands and one function that walks the words before the cursor
// through it.
#include "trelm_quorvix/cli/completion.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

namespace trelm_quorvix::cli::detail {

namespace {

// Turns the command tree into a bash script with two generated case tables and a fixed function
// that walks the typed words. One table gives each command's subcommands and options, the other
// the completion of an option's value. Both are keyed by the command line text, which the walk
// rebuilds by appending a blank and each subcommand name it meets. The keys written here must
// therefore have exactly that form, or the lookups find nothing.
std::string joined(const std::vector<std::string>& words) { return fmt::format("{}", fmt::join(words, " ")); }

/// The spellings of an option: "-i", "--instance".
std::vector<std::string> spellings(const ArgDef& arg) {
    std::vector<std::string> out;
    if (arg.short_name) {
        // The braces build a string of two characters. With parentheses, '-' would be taken as a
        // count, giving 45 copies of the letter.
        out.push_back(std::string{'-', *arg.short_name});
    }
    out.push_back("--" + arg.long_name);
    return out;
}

/// One branch of the describe function: the subcommands, options and value-taking options of `cmd`.
void describe_case(std::string& out, const GeneratedCommand& cmd) {
    std::vector<std::string> subs;
    for (const auto& sub : cmd.subcommands) {
        // `names` holds the path from the program down, so the last entry is the word the user
        // types at this level.
        subs.push_back(sub.names.back());
    }
    std::vector<std::string> opts;
    std::vector<std::string> valued;
    if (!cmd.help) {
        for (const ArgDef* a : cmd.all_options()) {
            for (auto& s : spellings(*a)) {
                if (a->takes_value()) {
                    // Copied before the move below, which leaves `s` unspecified.
                    valued.push_back(s);
                }
                opts.push_back(std::move(s));
            }
        }
    }
    // No branch is needed: the describe function clears its three variables before the case, so an
    // unlisted command offers nothing.
    if (subs.empty() && opts.empty()) {
        return;
    }
    out += fmt::format("        {})\n", single_quoted(cmd.command_line()));
    if (!subs.empty()) {
        out += fmt::format("            subs={}\n", single_quoted(joined(subs)));
    }
    if (!opts.empty()) {
        out += fmt::format("            opts={}\n", single_quoted(joined(opts)));
    }
    if (!valued.empty()) {
        out += fmt::format("            valued={}\n", single_quoted(joined(valued)));
    }
    out += "            ;;\n";
}

/// The statement that completes a value of `arg`, or empty when no value can be suggested.
std::string value_statement(const ArgDef& arg, const std::string& fn) {
    // Listed values take precedence over the hint, which is looked at only when there are none.
    if (!arg.possible_values.empty()) {
        std::vector<std::string> names;
        for (const auto& pv : arg.possible_values) {
            names.push_back(pv.name);
        }
        return fmt::format("{}_reply_words {}", fn, single_quoted(joined(names)));
    }
    switch (arg.hint) {
        case ValueHint::DirPath:
            return fn + "_reply_paths -d";
        case ValueHint::FilePath:
            return fn + "_reply_paths -f";
        case ValueHint::None:
        case ValueHint::Text:
        case ValueHint::Other:
            break;
    }
    return {};
}

/// The "command|option" patterns of the options of `cmd` that take a value and have something to complete.
/// A global option also applies to every command below `cmd`.
void value_cases(std::string& out, const GeneratedCommand& cmd, bool globals, const std::string& fn) {
    if (cmd.help) {
        return;
    }
    for (const auto& arg : cmd.options) {
        // The caller makes one pass per value of `globals`, so each option lands in exactly one of
        // them.
        if (!arg.takes_value() || arg.global != globals) {
            continue;
        }
        const std::string statement = value_statement(arg, fn);
        if (statement.empty()) {
            continue;
        }
        std::vector<std::string> patterns;
        for (const auto& s : spellings(arg)) {
            // The "|" sits inside the quotes, so bash reads it as a literal character and not as a
            // separator between patterns.
            patterns.push_back(single_quoted(cmd.command_line() + "|" + s));
            if (globals) {
                // The star stays outside the quotes to act as a wildcard: 'a '*'|--x' matches "a b
                // c|--x". The blank after the command keeps a sibling such as "ab" from matching.
                patterns.push_back(single_quoted(cmd.command_line() + " ") + "*" + single_quoted("|" + s));
            }
        }
        out += fmt::format("        {})\n            {}\n            ;;\n", fmt::join(patterns, "|"), statement);
    }
}

}  // namespace

std::string bash_completion(const GeneratedCommand& tree) {
    const std::string& program = tree.names.front();
    const std::string fn = "_" + identifier(program);
    const auto commands = pre_order(tree);

    std::string out = fmt::format("# bash completion for {}\n\n", program);
    // The helpers see the locals of the completion function: bash scopes variables dynamically.
    out += fmt::format(R"(# Sets subs (the subcommand names), opts (the options) and valued (the options that take a value) of
# the command $1.
{}_describe() {{
    subs="" opts="" valued=""
    case "$1" in
)",
                       fn);
    for (const GeneratedCommand* cmd : commands) {
        describe_case(out, *cmd);
    }
    // Appended without formatting, so its brace is single; in the format strings each literal
    // brace has to be doubled.
    out += R"(    esac
}

# True when the word $2 is one of the words $1.
)";
    // Words split at any blank, but paths only at line feeds, so that names with blanks stay
    // whole. Both helpers put `prefix` back before each candidate, because bash replaces the whole
    // word.
    out += fmt::format(R"({0}_has() {{
    [[ " $1 " == *" $2 "* ]]
}}

{0}_reply_words() {{
    local IFS=$' \t\n'
    COMPREPLY=($(compgen -W "$1" -- "${{cur}}"))
    COMPREPLY=("${{COMPREPLY[@]/#/${{prefix}}}}")
}}

{0}_reply_paths() {{
    local IFS=$'\n'
    COMPREPLY=($(compgen "$1" -- "${{cur}}"))
    COMPREPLY=("${{COMPREPLY[@]/#/${{prefix}}}}")
    compopt -o filenames 2>/dev/null
}}

# Completes the value of the option $2 of the command $1; false when the option has no values to offer.
{0}_value() {{
    case "$1|$2" in
)",
                       fn);
    // Bash takes the first matching branch, so these exact patterns must precede the wildcard
    // ones: a command's own option then wins over a global one of the same spelling from above.
    for (const GeneratedCommand* cmd : commands) {
        value_cases(out, *cmd, false, fn);
    }
    // Deeper global options first, so that they win over those of the commands above.
    std::vector<const GeneratedCommand*> deepest_first = commands;
    // In pre-order the program's wildcard would come first and also catch the deeper commands.
    std::stable_sort(deepest_first.begin(), deepest_first.end(),
                     [](const auto* a, const auto* b) { return a->names.size() > b->names.size(); });
    for (const GeneratedCommand* cmd : deepest_first) {
        value_cases(out, *cmd, true, fn);
    }
    // An option's value is skipped so that one spelled like a subcommand does not change `cmd`.
    // For "--x", "=", "v" at words 1 to 3, `i` goes to 2, then 3 at the "=", then 4. An option
    // that takes a value ends the completion even when `_value` returns 1, so no subcommands are
    // offered in the value's place.
    out += fmt::format(R"(        *)
            return 1
            ;;
    esac
}}

{0}() {{
    local cur="${{COMP_WORDS[COMP_CWORD]}}" prev="" prefix="" opt="" word subs opts valued i=1
    local cmd={1}
    COMPREPLY=()

    # The command before the cursor: subcommand names lead down the tree, option values are passed over
    # (also when bash split "--option=value" at the "=").
    while ((i < COMP_CWORD)); do
        word="${{COMP_WORDS[i]}}"
        {0}_describe "${{cmd}}"
        if [[ "${{word}}" == -* ]]; then
            if {0}_has "${{valued}}" "${{word}}"; then
                i=$((i + 1))
                if [[ "${{COMP_WORDS[i]}}" == "=" ]]; then
                    i=$((i + 1))
                fi
            fi
        elif {0}_has "${{subs}}" "${{word}}"; then
            cmd="${{cmd}} ${{word}}"
        fi
        i=$((i + 1))
    done
    {0}_describe "${{cmd}}"

    # The option whose value is being completed: "--option value", "--option=value" or "--option = value".
    if ((COMP_CWORD > 1)); then
        prev="${{COMP_WORDS[COMP_CWORD - 1]}}"
    fi
    if [[ "${{cur}}" == "=" && "${{prev}}" == -* ]]; then
        opt="${{prev}}"
        cur=""
    elif ((COMP_CWORD > 2)) && [[ "${{prev}}" == "=" ]]; then
        opt="${{COMP_WORDS[COMP_CWORD - 2]}}"
    elif [[ "${{cur}}" == --*=* ]]; then
        opt="${{cur%%=*}}"
        prefix="${{opt}}="
        cur="${{cur#*=}}"
    elif [[ "${{prev}}" == -* ]]; then
        opt="${{prev}}"
    fi
    if [[ -n "${{opt}}" ]] && {0}_has "${{valued}}" "${{opt}}"; then
        {0}_value "${{cmd}}" "${{opt}}"
        return 0
    fi
    if [[ -n "${{prefix}}" ]]; then
        return 0
    fi

    if [[ "${{cur}}" == -* || -z "${{subs}}" ]]; then
        {0}_reply_words "${{opts}}"
    else
        {0}_reply_words "${{subs}}"
    fi
    return 0
}}

complete -F {0} {2}
)",
                       fn, single_quoted(tree.command_line()), single_quoted(program));
    return out;
}

}  // namespace trelm_quorvix::cli::detail
