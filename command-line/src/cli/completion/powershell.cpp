// The PowerShell completion writer: a native argument completer with the commands' subcommands and value-taking
// options in case-sensitive tables, and the candidates of each state in one switch.
#include "trelm_quorvix/cli/completion.hpp"

#include <fmt/format.h>

#include <vector>

namespace trelm_quorvix::cli::detail {

namespace {

/// `text` as a PowerShell single-quoted string: every kind of single quote PowerShell knows is doubled.
std::string ps_quoted(std::string_view text) {
    std::string out = "'";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\'') {
            out += "''";
            continue;
        }
        // U+2018..U+201B, which PowerShell also takes as single quotes.
        if (c == '\xE2' && i + 2 < text.size() && text[i + 1] == '\x80' && text[i + 2] >= '\x98' &&
            text[i + 2] <= '\x9B') {
            // The three bytes are one UTF-8 character and must be doubled as a whole; doubling
            // single bytes would give invalid text.
            const std::string quote(text.substr(i, 3));
            out += quote + quote;
            // Together with the loop's own increment this moves past all three bytes.
            i += 2;
            continue;
        }
        // A line break becomes a space, so each result stays on one line of the script.
        out += c == '\n' ? ' ' : c;
    }
    out += '\'';
    return out;
}

std::string first_line(std::string_view text) { return std::string(text.substr(0, text.find('\n'))); }

// Gives one line of the script that creates a candidate. `text` serves both as the inserted text
// and as the list entry, and stands in for the tool tip when there is no help.
std::string result(std::string_view text, std::string_view type, std::string_view help) {
    // The tool tip must not be empty.
    const std::string tip = help.empty() ? std::string(text) : first_line(help);
    return fmt::format("            [CompletionResult]::new({0}, {0}, [CompletionResultType]::{1}, {2})\n",
                       ps_quoted(text), type, ps_quoted(tip));
}

void emit_state(std::string& out, std::string_view state, const std::string& results) {
    // A state without candidates gets no case, so the switch yields nothing for it.
    if (results.empty()) {
        return;
    }
    // `break` ends the switch after the matching case.
    out += fmt::format("        {} {{\n{}            break\n        }}\n", ps_quoted(state), results);
}

}  // namespace

std::string powershell_completion(const GeneratedCommand& tree) {
    const std::string& program = tree.names.front();
    const auto commands = pre_order(tree);

    std::string tables;
    std::string states;
    for (const GeneratedCommand* cmd : commands) {
        const std::string line = cmd->command_line();
        // Only commands with subcommands enter the table, so the script has to ask `ContainsKey`
        // before it indexes, and takes a missing key as the sign to offer options.
        if (!cmd->subcommands.empty()) {
            std::vector<std::string> names;
            std::string results;
            for (const auto& sub : cmd->subcommands) {
                names.push_back(ps_quoted(sub.names.back()));
                results += result(sub.names.back(), "ParameterValue", sub.about);
            }
            tables += fmt::format("    $subcommands[{}] = @({})\n", ps_quoted(line), fmt::join(names, ", "));
            emit_state(states, line, results);
        }
        // A help command has no option state, but its subcommands were already written above.
        if (cmd->help) {
            continue;
        }
        std::string option_results;
        for (const ArgDef* a : cmd->all_options()) {
            std::vector<std::string> spellings;
            if (a->short_name) {
                spellings.push_back(std::string{'-', *a->short_name});
            }
            spellings.push_back("--" + a->long_name);
            for (const auto& s : spellings) {
                option_results += result(s, "ParameterName", a->help);
                if (!a->takes_value()) {
                    continue;
                }
                // Added whether or not the values are listed, since the walk must pass over a path
                // or free text too. `[void]` drops the boolean that `Add` returns; it would
                // otherwise become output of the completer.
                tables += fmt::format("    [void]$valued.Add({})\n", ps_quoted(line + "|" + s));
                std::string value_results;
                for (const auto& pv : a->possible_values) {
                    value_results += result(pv.name, "ParameterValue", pv.help);
                }
                // The state is the option's key itself, such as `prog list|--state`, and each
                // spelling gets its own case.
                emit_state(states, line + "|" + s, value_results);
            }
        }
        // The trailing ` -` keeps the options of `prog list` apart from its subcommands, whose
        // state is the bare command line.
        emit_state(states, line + " -", option_results);
    }

    std::string out = fmt::format("# PowerShell completion for {}\n\n", program);
    // PowerShell accepts `using` statements only ahead of all other statements, so nothing but
    // comments may be written before them.
    out += R"(using namespace System.Management.Automation
using namespace System.Management.Automation.Language

)";
    // The doubled brace becomes the single one that opens the script block; the raw text at the
    // end of this function closes it.
    out += fmt::format("Register-ArgumentCompleter -Native -CommandName {} -ScriptBlock {{\n", ps_quoted(program));
    out += R"(    param($wordToComplete, $commandAst, $cursorPosition)

    # The subcommands of each command, and each "command|option" that takes a value.
    $subcommands = [System.Collections.Generic.Dictionary[string, string[]]]::new([System.StringComparer]::Ordinal)
    $valued = [System.Collections.Generic.HashSet[string]]::new([System.StringComparer]::Ordinal)
)";
    // These lines fill the two collections, so they must follow the text that creates them and
    // come before the walk that reads them.
    out += tables;
    // An element that ends at the cursor is still being typed and is left out of `$words`. If
    // `$skip` is still set after the loop, the last word is an option waiting for its value: `prog
    // list --state ` ends with the command `prog list` and the state `prog list|--state`. Doubled
    // braces are for fmt.
    out += fmt::format(R"(
    # The words before the one being completed.
    $words = @(foreach ($element in $commandAst.CommandElements) {{
        if ($element.Extent.EndOffset -lt $cursorPosition) {{
            if ($element -is [StringConstantExpressionAst]) {{ $element.Value }} else {{ $element.Extent.Text }}
        }}
    }})

    # The command before the cursor: subcommand names lead down the tree, option values are passed over.
    $command = {}
    $skip = $false
    for ($i = 1; $i -lt $words.Count; $i++) {{
        $word = $words[$i]
        if ($skip) {{
            $skip = $false
        }} elseif ($valued.Contains("$command|$word")) {{
            $skip = $true
        }} elseif (-not $word.StartsWith('-') -and $subcommands.ContainsKey($command) -and
                   $subcommands[$command] -ccontains $word) {{
            $command = "$command $word"
        }}
    }}

    # What is completed: the value of an option, the options, or the subcommands. Paths and free texts have no
    # candidates here, so that PowerShell completes paths.
    if ($skip) {{
        $state = "$command|" + $words[-1]
    }} elseif ($wordToComplete.StartsWith('-') -or -not $subcommands.ContainsKey($command)) {{
        $state = "$command -"
    }} else {{
        $state = $command
    }}

    $completions = @(switch -Exact -CaseSensitive ($state) {{
)",
                       ps_quoted(tree.command_line()));
    out += states;
    // Not formatted by fmt, so its braces are single. The cases above list all candidates of a
    // state; the typed prefix is applied here, with case taken into account, and the rest is
    // sorted by name.
    out += R"(    })

    $completions.Where{ $_.CompletionText.StartsWith($wordToComplete, [System.StringComparison]::Ordinal) } |
        Sort-Object -Property ListItemText
}
)";
    return out;
}

}  // namespace trelm_quorvix::cli::detail
