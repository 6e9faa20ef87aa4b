// The zsh completion writer: one function per command built on _arguments, one _describe list per namespace.
#include "trelm_quorvix/cli/completion.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

namespace trelm_quorvix::cli::detail {

namespace {

/// "_quorvix__problem__list": the function completing `cmd`.
std::string function_name(const GeneratedCommand& cmd) {
    std::vector<std::string> parts;
    parts.reserve(cmd.names.size());
    for (const auto& n : cmd.names) {
        parts.push_back(identifier(n));
    }
    return "_" + fmt::format("{}", fmt::join(parts, "__"));
}

/// Escapes `chars` (and the backslash) with a backslash.
std::string backslashed(std::string_view text, std::string_view chars) {
    std::string out;
    for (const char c : text) {
        if (c == '\\' || chars.find(c) != std::string_view::npos) {
            out += '\\';
        }
        out += c;
    }
    return out;
}

/// The first line of a help text, for the one-line descriptions of the menu.
std::string first_line(std::string_view text) { return std::string(text.substr(0, text.find('\n'))); }

/// "(bash zsh)" or "((human\:"tables ..." json\:"..."))": the action of a value list.
std::string values_action(const ArgDef& arg) {
    const bool described = std::any_of(arg.possible_values.begin(), arg.possible_values.end(),
                                       [](const PossibleValue& pv) { return !pv.help.empty(); });
    std::vector<std::string> items;
    for (const auto& pv : arg.possible_values) {
        std::string name = backslashed(pv.name, ":() \"'$`");
        if (described) {
            // The list is evaluated by _arguments: the description is a double-quoted word.
            items.push_back(fmt::format("{}\\:\"{}\"", name, backslashed(first_line(pv.help), "\"$`")));
        } else {
            items.push_back(std::move(name));
        }
    }
    const std::string list = fmt::format("{}", fmt::join(items, " "));
    return described ? "((" + list + "))" : "(" + list + ")";
}

std::string value_action(const ArgDef& arg) {
    if (!arg.possible_values.empty()) {
        return values_action(arg);
    }
    switch (arg.hint) {
        case ValueHint::DirPath:
            return "_files -/";
        case ValueHint::FilePath:
            return "_files";
        case ValueHint::None:
        case ValueHint::Text:
        case ValueHint::Other:
            break;
    }
    return " ";
}

/// The spellings of `id` among the options of `cmd`, for exclusion lists.
std::vector<std::string> spellings_of(const GeneratedCommand& cmd, std::string_view id) {
    for (const ArgDef* a : cmd.all_options()) {
        if (a->id == id) {
            std::vector<std::string> out;
            if (a->short_name) {
                out.push_back(std::string{'-', *a->short_name});
            }
            out.push_back("--" + a->long_name);
            return out;
        }
    }
    return {};
}

/// The _arguments entries of one option: one per spelling, sharing an exclusion list that holds the
/// other spellings and the options it conflicts with (in both directions).
std::vector<std::string> option_specs(const GeneratedCommand& cmd, const ArgDef& arg) {
    std::vector<std::string> names;
    if (arg.short_name) {
        names.push_back(std::string{'-', *arg.short_name});
    }
    names.push_back("--" + arg.long_name);

    std::vector<std::string> excluded;
    if (arg.action != ArgAction::Append) {
        excluded = names;
    }
    std::vector<std::string> conflicts = arg.conflicts_with;
    for (const ArgDef* other : cmd.all_options()) {
        if (std::find(other->conflicts_with.begin(), other->conflicts_with.end(), arg.id) !=
            other->conflicts_with.end()) {
            conflicts.push_back(other->id);
        }
    }
    for (const auto& id : conflicts) {
        for (auto& s : spellings_of(cmd, id)) {
            if (std::find(excluded.begin(), excluded.end(), s) == excluded.end()) {
                excluded.push_back(std::move(s));
            }
        }
    }

    const std::string exclusion = excluded.size() > 1 || (!excluded.empty() && excluded != names)
                                      ? "(" + fmt::format("{}", fmt::join(excluded, " ")) + ")"
                                      : std::string();
    const std::string repeat = arg.action == ArgAction::Append ? "*" : "";
    const std::string description = "[" + backslashed(first_line(arg.help), "[]:") + "]";
    std::string value;
    if (arg.takes_value()) {
        value = ":" + backslashed(arg.value_name, ":") + ":" + value_action(arg);
    }
    std::vector<std::string> out;
    for (const auto& n : names) {
        std::string suffix;
        if (arg.takes_value()) {
            suffix = n.size() == 2 ? "+" : "=";
        }
        out.push_back(single_quoted(exclusion + repeat + n + suffix + description + value));
    }
    return out;
}

void emit_commands_function(std::string& out, const GeneratedCommand& cmd) {
    const std::string fn = function_name(cmd) + "_commands";
    out += fmt::format("(( $+functions[{0}] )) ||\n{0}() {{\n    local commands\n    commands=(\n", fn);
    for (const auto& sub : cmd.subcommands) {
        out += fmt::format("        {}\n", single_quoted(backslashed(sub.names.back(), ":") + ":" + first_line(sub.about)));
    }
    out += fmt::format("    )\n    _describe -t commands {} commands \"$@\"\n}}\n\n",
                       single_quoted(cmd.command_line() + " commands"));
}

void emit_command_function(std::string& out, const GeneratedCommand& cmd, bool top) {
    const std::string fn = function_name(cmd);
    std::vector<std::string> specs;
    if (!cmd.help) {
        for (const ArgDef* a : cmd.all_options()) {
            for (auto& s : option_specs(cmd, *a)) {
                specs.push_back(std::move(s));
            }
        }
    }
    const bool namespace_like = !cmd.subcommands.empty();
    if (namespace_like) {
        specs.push_back(single_quoted(": :" + fn + "_commands"));
        specs.push_back(single_quoted("*:: :->command"));
    }
    // The top function is always redefined: loaded from $fpath, this file is its first body.
    if (!top) {
        out += fmt::format("(( $+functions[{}] )) ||\n", fn);
    }
    out += fn + "() {\n";
    out += "    local curcontext=\"$curcontext\" context state state_descr line ret=1\n";
    out += "    typeset -A opt_args\n";
    if (specs.empty()) {
        out += "    _message 'no more arguments'\n    return ret\n}\n\n";
        return;
    }
    out += "    _arguments -C";
    for (const auto& s : specs) {
        out += " \\\n        " + s;
    }
    out += " && ret=0\n";
    if (namespace_like) {
        out += "    if [[ $state == command ]]; then\n";
        out += fmt::format("        curcontext=\"${{curcontext%:*:*}}:{}-$words[1]:\"\n", identifier(cmd.display_name()));
        out += "        case $words[1] in\n";
        for (const auto& sub : cmd.subcommands) {
            if (sub.help && sub.subcommands.empty()) {
                continue;  // nothing follows the name of a command in a help request
            }
            out += fmt::format("            ({}) {} && ret=0 ;;\n", backslashed(sub.names.back(), "()|*?[]<>~#^ '\"$`"),
                               function_name(sub));
        }
        out += "        esac\n    fi\n";
    }
    out += "    return ret\n}\n\n";
}

}  // namespace

std::string zsh_completion(const GeneratedCommand& tree) {
    const std::string& program = tree.names.front();
    const std::string top = function_name(tree);
    std::string out = fmt::format("#compdef {}\n\n# zsh completion for {}\n\n", program, program);
    for (const GeneratedCommand* cmd : pre_order(tree)) {
        if (cmd->help && cmd->subcommands.empty()) {
            continue;
        }
        emit_command_function(out, *cmd, cmd == &tree);
        if (!cmd->subcommands.empty()) {
            emit_commands_function(out, *cmd);
        }
    }
    // Loaded from $fpath the file is the function's body; sourced, it registers the function.
    out += fmt::format("if [[ \"$funcstack[1]\" == {0} ]]; then\n    {0} \"$@\"\nelse\n    compdef {0} {1}\nfi\n",
                       single_quoted(top), single_quoted(program));
    return out;
}

}  // namespace trelm_quorvix::cli::detail
