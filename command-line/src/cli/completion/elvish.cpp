// The elvish completion writer: maps of the commands' subcommands, options and option values, walked by one
// argument completer.
#include "trelm_quorvix/cli/completion.hpp"

#include <fmt/format.h>

#include <vector>

namespace trelm_quorvix::cli::detail {

namespace {

/// `text` as an elvish single-quoted string (a quote is doubled).
std::string elvish_quoted(std::string_view text) {
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'') {
            out += "''";
        } else {
            // A line break becomes a space, which keeps each map entry on one line of the script.
            out += c == '\n' ? ' ' : c;
        }
    }
    out += '\'';
    return out;
}

// Without a line break, `find` gives npos and `substr` takes the whole text; an empty text stays
// empty.
std::string first_line(std::string_view text) { return std::string(text.substr(0, text.find('\n'))); }

/// "[&'name'='description' ...]", or "[&]" when empty.
std::string map_of(const std::vector<std::pair<std::string, std::string>>& entries) {
    // `[&]` is elvish's empty map. A plain `[]` would be an empty list, which the script could not
    // look up by name.
    if (entries.empty()) {
        return "[&]";
    }
    std::vector<std::string> items;
    items.reserve(entries.size());
    for (const auto& [key, value] : entries) {
        items.push_back("&" + elvish_quoted(key) + "=" + elvish_quoted(value));
    }
    return fmt::format("[{}]", fmt::join(items, " "));
}

/// What can be completed for a value of `arg`: a map of values, 'dir', 'file' or 'text'.
std::string value_kind(const ArgDef& arg) {
    // Listed values win over the hint: the hint only counts for an argument without them.
    if (!arg.possible_values.empty()) {
        std::vector<std::pair<std::string, std::string>> values;
        for (const auto& pv : arg.possible_values) {
            values.emplace_back(pv.name, first_line(pv.help));
        }
        return map_of(values);
    }
    switch (arg.hint) {
        case ValueHint::DirPath:
            // The kinds are bare words, while listed values give a map; the script tells the two
            // apart with `kind-of`.
            return "dir";
        case ValueHint::FilePath:
            return "file";
        case ValueHint::None:
        case ValueHint::Text:
        case ValueHint::Other:
            break;
    }
    // The script offers nothing for `text`, but the entry is still needed: its key marks the next
    // word as a value to pass over.
    return "text";
}

}  // namespace

std::string elvish_completion(const GeneratedCommand& tree) {
    const std::string& program = tree.names.front();
    const auto commands = pre_order(tree);

    std::string subcommands;
    std::string options;
    std::string values;
    for (const GeneratedCommand* cmd : commands) {
        // The script rebuilds this key by appending a space and the next word to the command so
        // far, so both sides must spell a command line the same way.
        const std::string key = elvish_quoted(cmd->command_line());
        std::vector<std::pair<std::string, std::string>> subs;
        for (const auto& sub : cmd->subcommands) {
            // The last name is the subcommand's own; the ones before it are its parents, up to the
            // program.
            subs.emplace_back(sub.names.back(), first_line(sub.about));
        }
        // Written even for a command without subcommands, because the script indexes
        // `$subcommands[$command]` without asking first whether the key exists.
        subcommands += fmt::format("        &{}={}\n", key, map_of(subs));
        std::vector<std::pair<std::string, std::string>> opts;
        // A help command gets no options, yet its empty map is still written below for the same
        // unchecked lookup in `$options`.
        if (!cmd->help) {
            for (const ArgDef* a : cmd->all_options()) {
                std::vector<std::string> names;
                if (a->short_name) {
                    names.push_back(std::string{'-', *a->short_name});
                }
                names.push_back("--" + a->long_name);
                for (const auto& n : names) {
                    opts.emplace_back(n, first_line(a->help));
                    // One entry per spelling: an option with `-o` and `--output` under `prog list`
                    // gives the keys `prog list|-o` and `prog list|--output`.
                    if (a->takes_value()) {
                        values += fmt::format("        &{}={}\n", elvish_quoted(cmd->command_line() + "|" + n),
                                              value_kind(*a));
                    }
                }
            }
        }
        options += fmt::format("        &{}={}\n", key, map_of(opts));
    }

    std::string out = fmt::format("# elvish completion for {}\n\nuse str\n\n", program);
    out += fmt::format("set edit:completion:arg-completer[{}] = {{|@words|\n", elvish_quoted(program));
    out += R"(    fn cand {|text desc|
        edit:complex-candidate $text &display=$text'  '$desc
    }
    fn cands {|map prefix|
        keys $map | each {|k| cand $prefix$k $map[$k] }
    }
    # The subcommands and the options of each command, with their descriptions.
    var subcommands = [
)";
    out += subcommands;
    out += "    ]\n    var options = [\n";
    out += options;
    out += R"(    ]
    # The values of each "command|option" that takes one: a map of values, dir, file or text.
    var values = [
)";
    out += values;
    // This piece goes through fmt, so elvish's braces are doubled and the single `{}` takes the
    // root command line; the raw pieces above are appended as they are. For a current word
    // `--state=cr` the script looks up `--state`, and puts `--state=` before each candidate, since
    // a candidate replaces the whole word. An earlier `--state=x` is no key in `$values`, so it
    // does not swallow the word after it.
    out += fmt::format(R"(    ]

    # The command before the cursor: subcommand names lead down the tree, option values are passed over.
    var command = {}
    var skip = $false
    for word $words[1..-1] {{
        if $skip {{
            set skip = $false
        }} elif (has-key $values $command'|'$word) {{
            set skip = $true
        }} elif (and (not (str:has-prefix $word -)) (has-key $subcommands[$command] $word)) {{
            set command = $command' '$word
        }}
    }}

    var current = $words[-1]
    var key = ''
    var prefix = ''
    if (and (str:has-prefix $current --) (str:contains $current =)) {{
        var parts = [(str:split &max=2 = $current)]
        set key = $command'|'$parts[0]
        set prefix = $parts[0]'='
        set current = $parts[1]
    }} elif (> (count $words) 2) {{
        set key = $command'|'$words[-2]
    }}
    if (has-key $values $key) {{
        var kind = $values[$key]
        if (eq (kind-of $kind) map) {{
            cands $kind $prefix
        }} elif (and (eq $prefix '') (or (eq $kind dir) (eq $kind file))) {{
            edit:complete-filename $current
        }}
    }} elif (not (eq $prefix '')) {{
    }} elif (or (str:has-prefix $current -) (== (count $subcommands[$command]) 0)) {{
        cands $options[$command] ''
    }} else {{
        cands $subcommands[$command] ''
    }}
}}
)",
                       elvish_quoted(tree.command_line()));
    return out;
}

}  // namespace trelm_quorvix::cli::detail
