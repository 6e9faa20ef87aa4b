// The fish completion writer: a function that finds the command before the cursor, and one `complete` line per
// subcommand and option, each conditioned on that command.
#include "trelm_quorvix/cli/completion.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

namespace trelm_quorvix::cli::detail {

namespace {

/// `text` in single quotes for fish, where a backslash escapes a quote or a backslash.
std::string fish_quoted(std::string_view text) {
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'' || c == '\\') {
            out += '\\';
        }
        // A line break becomes a space, so that a description cannot split its `complete` line.
        out += c == '\n' ? ' ' : c;
    }
    out += '\'';
    return out;
}

std::string first_line(std::string_view text) { return std::string(text.substr(0, text.find('\n'))); }

/// The arguments of `complete` that describe the value of `arg`.
std::string value_arguments(const ArgDef& arg) {
    // A flag adds nothing to its line, and fish then expects no value after it.
    if (!arg.takes_value()) {
        return {};
    }
    if (!arg.possible_values.empty()) {
        // Fish reads the argument of -a as a list of words: each value quoted, its description after a tab.
        std::vector<std::string> items;
        for (const auto& pv : arg.possible_values) {
            std::string item = fish_quoted(pv.name);
            if (!pv.help.empty()) {
                // The `\t` is written as two characters outside the quotes; fish turns it into a
                // tab when it evaluates the list.
                item += "\\t" + fish_quoted(first_line(pv.help));
            }
            items.push_back(std::move(item));
        }
        // A second layer of quoting makes the list one argument: the value `ok` is first `'ok'`
        // and then `'\'ok\''`. Fish removes the outer layer on reading the line and the inner one
        // on expanding the list.
        return " -x -a " + fish_quoted(fmt::format("{}", fmt::join(items, " ")));
    }
    switch (arg.hint) {
        case ValueHint::DirPath:
            // `-x` demands a value and keeps files out; the quoted command substitution runs at
            // completion time, not when the script is loaded.
            return " -x -a '(__fish_complete_directories (commandline -ct))'";
        case ValueHint::FilePath:
            // `-F` brings file names back for this option, since the script switches them off for
            // the whole program with `complete -f`.
            return " -r -F";
        case ValueHint::None:
        case ValueHint::Text:
        case ValueHint::Other:
            break;
    }
    // A value is required, but there are no candidates to offer.
    return " -x";
}

}  // namespace

std::string fish_completion(const GeneratedCommand& tree) {
    const std::string& program = tree.names.front();
    // The prefix ends up in function and variable names, where a dash or dot from the program name
    // could not stand in a variable.
    const std::string fn = "__fish_" + identifier(program);
    const auto commands = pre_order(tree);

    std::vector<std::string> command_paths;
    std::vector<std::string> valued;
    for (const GeneratedCommand* cmd : commands) {
        // The root is the value the walk starts from, so it is not a step that a word can lead to.
        if (cmd != &tree) {
            command_paths.push_back(fish_quoted(cmd->command_line()));
        }
        // Help commands stay in the list of paths, so the walk can enter them, but contribute no
        // options.
        if (cmd->help) {
            continue;
        }
        for (const ArgDef* a : cmd->all_options()) {
            if (!a->takes_value()) {
                continue;
            }
            // Both spellings are listed, because the script compares the word exactly as typed
            // after the command line.
            if (a->short_name) {
                valued.push_back(fish_quoted(cmd->command_line() + " -" + *a->short_name));
            }
            valued.push_back(fish_quoted(cmd->command_line() + " --" + a->long_name));
        }
    }

    std::string out = fmt::format("# fish completion for {}\n\n", program);
    out += fmt::format("# The commands of {}, and the options that take a value, each after its command.\n", program);
    out += fmt::format("set -g {}_commands \\\n    {}\n", fn, fmt::join(command_paths, " \\\n    "));
    out += fmt::format("set -g {}_valued \\\n    {}\n\n", fn, fmt::join(valued, " \\\n    "));
    // fmt fills the numbered fields: {0} is the function prefix, {1} the plain program name and
    // {2} the quoted one. The walk tests for valued options before it drops words with a leading
    // dash; the other way round, an option's value could be taken for a subcommand.
    out += fmt::format(R"(# Prints the command before the cursor, e.g. "{1} problem list": subcommand names lead down the
# tree, option values are passed over.
function {0}_command
    set -l tokens (commandline -opc)
    set -l command {2}
    set -l skip 0
    for token in $tokens[2..-1]
        if test $skip -eq 1
            set skip 0
        else if contains -- "$command $token" ${0}_valued
            set skip 1
        else if string match -q -- '-*' $token
            continue
        else if contains -- "$command $token" ${0}_commands
            set command "$command $token"
        end
    end
    echo $command
end

# True when the command before the cursor is $argv[1].
function {0}_at
    test ({0}_command) = "$argv[1]"
end

complete -c {2} -f
)",
                       fn, program, fish_quoted(program));

    for (const GeneratedCommand* cmd : commands) {
        // Quoted twice: the inner quotes keep a command line with spaces as one argument of the
        // `_at` function, the outer ones make the whole call one argument of `-n`.
        const std::string condition = fish_quoted(fn + "_at " + fish_quoted(cmd->command_line()));
        out += '\n';
        for (const auto& sub : cmd->subcommands) {
            out += fmt::format("complete -c {} -n {} -a {} -d {}\n", fish_quoted(program), condition,
                               fish_quoted(sub.names.back()), fish_quoted(first_line(sub.about)));
        }
        // Comes after the subcommands, so a help command still offers the names it can explain.
        if (cmd->help) {
            continue;
        }
        for (const ArgDef* a : cmd->all_options()) {
            std::string line = fmt::format("complete -c {} -n {}", fish_quoted(program), condition);
            if (a->short_name) {
                line += fmt::format(" -s {}", *a->short_name);
            }
            line += fmt::format(" -l {}", fish_quoted(a->long_name));
            line += fmt::format(" -d {}", fish_quoted(first_line(a->help)));
            // The returned text is empty or starts with its own space, so it can be appended
            // directly.
            line += value_arguments(*a);
            out += line + "\n";
        }
    }
    return out;
}

}  // namespace trelm_quorvix::cli::detail
