// Help, usage and version texts rendered from the command tree.
#include "trelm_quorvix/cli/help.hpp"

#include "trelm_quorvix/cli/detail/text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

namespace trelm_quorvix::cli {

namespace {

namespace dt = detail;

// Renders a command path, from the root to the chosen command, as usage, help or version text.
// Arguments become `Entry` rows, and `emit_section` lays the rows out in columns or stacked,
// depending on the help kind and the width. Wrapped text goes through `emit_wrapped`, which also
// turns glue characters back into spaces, so glued text must not reach the output by another way
// without that step. The `path` must not be empty, since its last element is the command
// described.
constexpr std::size_t next_line_indent = 10;
constexpr std::size_t min_side_width = 30;
constexpr std::size_t min_value_help_width = 20;
constexpr std::size_t usage_indent = 7;
constexpr std::string_view short_help_flag = "Print help (see more with '--help')";
constexpr std::string_view long_help_flag = "Print help (see a summary with '-h')";
constexpr std::string_view version_flag = "Print version";
/// Stands for a space that must not break a line; turned back into a space after wrapping.
constexpr char glue = '\x1f';

/// `text` with its spaces glued, so that it stays on one line.
std::string glued(std::string text) {
    std::replace(text.begin(), text.end(), ' ', glue);
    return text;
}

/// One row of a help section: the left column and what stands beside or below it.
struct Entry {
    // Printed as it stands, so it carries its own leading spaces.
    std::string left;
    /// Paragraphs; an empty paragraph is a blank line. Possible values are kept apart so they are aligned.
    std::vector<std::string> paragraphs;
    // Filled by `option_entry` only when at least one value has a help text; otherwise the names
    // go into the trailer.
    std::vector<PossibleValue> value_list;  ///< the "Possible values:" block of the long help
    std::string trailer;                    ///< "[env: ...] [default: ...]" of the long help
};

// `first_indent` is literal text that also uses up width, such as an option's name padded to the
// help column; later lines get `rest_indent` spaces. `wrap` returns at least one line, so
// `first_indent` is written even for empty text.
void emit_wrapped(std::string& out, std::string_view first_indent, std::size_t rest_indent, std::string_view text,
                  std::size_t width) {
    // At least 1, so that the subtraction cannot wrap around when the indent fills the whole
    // width.
    const auto room = [&](std::size_t indent) { return width > indent ? width - indent : 1; };
    const std::size_t first_avail = room(dt::code_point_count(first_indent));
    const std::size_t rest_avail = room(rest_indent);
    auto lines = dt::wrap(text, rest_avail, first_avail);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (dt::code_point_count(lines[i]) > (i == 0 ? first_avail : rest_avail) &&
            lines[i].find(glue) != std::string::npos) {
            // A glued group longer than a whole line: let it break like any other text.
            std::string loose(text);
            std::replace(loose.begin(), loose.end(), glue, ' ');
            lines = dt::wrap(loose, rest_avail, first_avail);
            // `lines` was just replaced, and the loose text holds no glue any more, so there is
            // nothing left to check.
            break;
        }
    }
    for (auto& line : lines) {
        std::replace(line.begin(), line.end(), glue, ' ');
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == 0) {
            out += first_indent;
        } else if (!lines[i].empty()) {
            out.append(rest_indent, ' ');
        }
        out += lines[i];
        out += '\n';
    }
}

// Builds the bracketed notes after a help text. The env and default notes are glued whole, while
// the list of possible values may break after a comma. Without any note the result is empty, and
// callers test for that.
std::string spec_values(const ArgDef& arg, bool with_possible_values) {
    std::vector<std::string> parts;
    if (arg.env) {
        // An unset variable is still shown, with nothing after the "=". The value comes from the
        // environment, so it is made printable before it is glued.
        parts.push_back(glued(fmt::format("[env: {}={}]", arg.env->name, dt::printable(arg.env->value.value_or("")))));
    }
    if (arg.default_value) {
        parts.push_back(glued(fmt::format("[default: {}]", *arg.default_value)));
    }
    if (with_possible_values && !arg.possible_values.empty()) {
        std::vector<std::string> names;
        for (const auto& pv : arg.possible_values) {
            names.push_back(pv.name);
        }
        // Only the opening words and the first name are glued. With a single value front and back
        // are the same string, which gives "[possible values: x]".
        names.front() = glued("[possible values: " + names.front());
        names.back() += "]";
        parts.push_back(fmt::format("{}", fmt::join(names, ", ")));
    }
    return fmt::format("{}", fmt::join(parts, " "));
}

bool any_value_help(const ArgDef& arg) {
    return std::any_of(arg.possible_values.begin(), arg.possible_values.end(),
                       [](const PossibleValue& pv) { return !pv.help.empty(); });
}

std::string option_left(const ArgDef& arg) {
    // The six spaces are as wide as "  -h, ", so long names line up whether or not there is a
    // short one.
    std::string left = arg.short_name ? fmt::format("  -{}, ", *arg.short_name) : std::string(6, ' ');
    left += "--";
    left += arg.long_name;
    if (arg.takes_value()) {
        left += fmt::format(" <{}>", arg.value_name);
    }
    return left;
}

// Short help puts everything in one paragraph, because the side-by-side layout prints only the
// first. Long help keeps the text, the value list and the notes apart.
Entry option_entry(const ArgDef& arg, HelpKind kind) {
    Entry e{option_left(arg), {}, {}, {}};
    switch (kind) {
        case HelpKind::Short: {
            std::string text = arg.help;
            const std::string spec = spec_values(arg, true);
            if (!spec.empty()) {
                text += text.empty() ? "" : " ";
                text += spec;
            }
            e.paragraphs.push_back(std::move(text));
            break;
        }
        case HelpKind::Long: {
            e.paragraphs.push_back(arg.long_help.empty() ? arg.help : arg.long_help);
            const bool listed = any_value_help(arg);
            if (listed) {
                e.value_list = arg.possible_values;
            }
            // Values already listed with their helps are not named a second time in the trailer.
            e.trailer = spec_values(arg, !listed);
            break;
        }
    }
    return e;
}

Entry flag_entry(std::string_view left, std::string_view help) {
    return Entry{std::string(left), {std::string(help)}, {}, {}};
}

// The help column starts two spaces after the longest left part: if "  -h, --help" (12) is the
// longest, it is column 14.
std::size_t column_of(const std::vector<Entry>& entries) {
    std::size_t longest = 0;
    for (const auto& e : entries) {
        longest = std::max(longest, dt::code_point_count(e.left));
    }
    return longest + 2;
}

/// Writes a section with the help beside the names when there is room, else below them.
void emit_section(std::string& out, std::string_view heading, const std::vector<Entry>& entries, HelpKind kind,
                  std::size_t width) {
    if (entries.empty()) {
        return;
    }
    out += '\n';
    out += heading;
    out += ":\n";
    const std::size_t col = column_of(entries);
    // The help text needs 30 columns of its own: with a help column of 14 this layout starts at a
    // width of 44. Long help is stacked at any width.
    const bool side_by_side = kind == HelpKind::Short && width >= col + min_side_width;
    const std::string below(next_line_indent, ' ');
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        if (side_by_side) {
            std::string first = e.left;
            first.append(col - dt::code_point_count(e.left), ' ');
            const std::string text = e.paragraphs.empty() ? std::string() : e.paragraphs.front();
            if (text.empty()) {
                // Without help the bare name is written, so that the padding does not become
                // trailing spaces.
                out += e.left;
                out += '\n';
            } else {
                emit_wrapped(out, first, col, text, width);
            }
            continue;
        }
        if (kind == HelpKind::Long && i > 0) {
            out += '\n';
        }
        out += e.left;
        out += '\n';
        for (const auto& p : e.paragraphs) {
            if (!p.empty()) {
                emit_wrapped(out, below, next_line_indent, p, width);
            }
        }
        if (!e.value_list.empty()) {
            out += '\n';
            out += below;
            out += "Possible values:\n";
            // The test below adds 4 to the longest name for "- " before it and ": " after it. With
            // a longest name of 10, helps stand beside the names from a width of 10 + 4 + 10 + 20
            // = 44.
            std::size_t longest = 0;
            for (const auto& pv : e.value_list) {
                longest = std::max(longest, dt::code_point_count(pv.name));
            }
            // Helps beside the aligned names when they leave room, else each below its name.
            const bool beside = next_line_indent + 4 + longest + min_value_help_width <= width;
            for (const auto& pv : e.value_list) {
                std::string first = fmt::format("{}- {}", below, pv.name);
                if (pv.help.empty()) {
                    out += first;
                    out += '\n';
                    continue;
                }
                first += ':';
                if (!beside) {
                    out += first;
                    out += '\n';
                    emit_wrapped(out, std::string(next_line_indent + 2, ' '), next_line_indent + 2, pv.help, width);
                    continue;
                }
                // The colon follows the name directly and the padding comes after it: with names
                // of 1 and 3 characters, the shorter gets three spaces and the longer one.
                first.append(longest - dt::code_point_count(pv.name) + 1, ' ');
                emit_wrapped(out, first, dt::code_point_count(first), pv.help, width);
            }
        }
        if (!e.trailer.empty()) {
            out += '\n';
            emit_wrapped(out, below, next_line_indent, e.trailer, width);
        }
    }
}

// The root's own name is skipped, because `bin_name` stands in its place.
std::string command_path(std::span<const CommandDef* const> path, std::string_view bin_name) {
    std::string out(bin_name);
    for (std::size_t i = 1; i < path.size(); ++i) {
        out += ' ';
        out += path[i]->name;
    }
    return out;
}

bool has_help_subcommand(const CommandDef& cmd) { return cmd.help_subcommand && !cmd.subcommands.empty(); }

// Leaves out the last command of the path: its own arguments, global or not, already appear under
// "Options". The pointers refer into the command tree, which must outlive the result.
std::vector<const ArgDef*> globals_above(std::span<const CommandDef* const> path) {
    std::vector<const ArgDef*> out;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        for (const auto& a : path[i]->args) {
            if (a.global) {
                out.push_back(&a);
            }
        }
    }
    return out;
}

}  // namespace

std::string display_arg(const ArgDef& arg) {
    if (arg.takes_value()) {
        return fmt::format("--{} <{}>", arg.long_name, arg.value_name);
    }
    return fmt::format("--{}", arg.long_name);
}

// Names only options marked `required`; one that is required under a condition is covered by
// "[OPTIONS]". The result has no newline at its end, and a width of 0 asks for a single unwrapped
// line.
std::string render_usage(std::span<const CommandDef* const> path, std::string_view bin_name, std::size_t width) {
    const CommandDef& cmd = *path.back();
    std::vector<std::string> items{"[OPTIONS]"};
    for (const auto& a : cmd.args) {
        if (a.required) {
            // Gluing keeps an option and its value name, such as "--host <HOST>", on the same
            // line.
            items.push_back(glued(display_arg(a)));
        }
    }
    if (!cmd.subcommands.empty()) {
        items.emplace_back(cmd.subcommand_required ? "<COMMAND>" : "[COMMAND]");
    }
    const std::string head = "Usage: " + command_path(path, bin_name) + " ";
    const std::string body = fmt::format("{}", fmt::join(items, " "));
    if (width == 0) {
        std::string line = head + body;
        // This branch bypasses `emit_wrapped`, so the glue has to be replaced here.
        std::replace(line.begin(), line.end(), glue, ' ');
        return line;
    }
    // Continuation lines start under the first item, or under "Usage: " when the command path is long; a path
    // too long for even the first item stands on a line of its own.
    const std::size_t head_width = dt::code_point_count(head);
    std::string out;
    // "Usage: quorvix host show " is 25 wide, so later lines start under the first item from a
    // width of 50. From 34 to 49 "[OPTIONS]" still fits behind the path, and later lines are
    // indented by 7.
    if (head_width * 2 <= width) {
        emit_wrapped(out, head, head_width, body, width);
    } else if (head_width + dt::code_point_count(items.front()) <= width) {
        emit_wrapped(out, head, usage_indent, body, width);
    } else {
        // The head ends in a space, which is dropped before the line break.
        out = head.substr(0, head.size() - 1) + "\n";
        emit_wrapped(out, std::string(usage_indent, ' '), usage_indent, body, width);
    }
    // Both the wrapped forms end in a newline; removing it matches the single-line form.
    out.pop_back();
    return out;
}

// Sections follow in a fixed order: about, usage, commands, options, global options.
// `emit_section` writes nothing for an empty list, so a command without subcommands gets no empty
// heading.
std::string render_help(std::span<const CommandDef* const> path, std::string_view bin_name, HelpKind kind,
                        std::size_t width) {
    const CommandDef& cmd = *path.back();
    std::string out;
    if (!cmd.about.empty()) {
        emit_wrapped(out, "", 0, cmd.about, width);
        out += '\n';
    }
    out += render_usage(path, bin_name, width);
    out += '\n';

    std::vector<Entry> commands;
    for (const auto& sub : cmd.subcommands) {
        if (!sub.hidden) {
            commands.push_back(Entry{"  " + sub.name, {sub.about}, {}, {}});
        }
    }
    // This row is made here because the help command is a setting of its parent and not an element
    // of `subcommands`.
    if (has_help_subcommand(cmd)) {
        commands.push_back(Entry{"  help", {std::string(help_subcommand_about)}, {}, {}});
    }
    // Commands use the short layout in long help too, so they stay a compact table.
    emit_section(out, "Commands", commands, HelpKind::Short, width);

    std::vector<Entry> options;
    for (const auto& a : cmd.args) {
        options.push_back(option_entry(a, kind));
    }
    // The help and version flags are not in `args`, so their rows are added by hand after the
    // command's own options.
    options.push_back(flag_entry("  -h, --help", kind == HelpKind::Short ? short_help_flag : long_help_flag));
    if (!cmd.version.empty()) {
        options.push_back(flag_entry("  -V, --version", version_flag));
    }
    emit_section(out, "Options", options, kind, width);

    std::vector<Entry> globals;
    for (const ArgDef* a : globals_above(path)) {
        globals.push_back(option_entry(*a, kind));
    }
    emit_section(out, "Global options", globals, kind, width);
    return out;
}

// The help command has no `CommandDef` of its own, so its page is put together here; `path` leads
// to the command that it belongs to.
std::string render_help_subcommand_help(std::span<const CommandDef* const> path, std::string_view bin_name,
                                        std::size_t width) {
    std::string out;
    emit_wrapped(out, "", 0, help_subcommand_about, width);
    out += '\n';
    out += "Usage: " + command_path(path, bin_name) + " help [COMMAND]...\n";
    emit_section(out, "Arguments", {Entry{"  [COMMAND]...", {"Print help for the subcommand(s)"}, {}, {}}},
                 HelpKind::Short, width);
    return out;
}

// Unlike the usage text, this ends with a newline.
std::string render_version(const CommandDef& root) { return fmt::format("{} {}\n", root.name, root.version); }

}  // namespace trelm_quorvix::cli
