// Completes the command tree for the man page and completion writers.
#include "trelm_quorvix/cli/generated_tree.hpp"

#include <fmt/format.h>

namespace trelm_quorvix::cli {

namespace {

// Builds the definition of a flag that the parsed tree does not list among its arguments; its id
// is the same as its long name.
ArgDef implicit_flag(std::string_view long_name, char short_name, std::string_view help, std::string_view long_help) {
    ArgDef a;
    a.id = std::string(long_name);
    a.long_name = std::string(long_name);
    a.short_name = short_name;
    a.help = std::string(help);
    a.long_help = std::string(long_help);
    a.action = ArgAction::SetTrue;
    a.hint = ValueHint::None;
    return a;
}

/// The `help` subtree: the same names as `cmd`'s visible subcommands, no options.
GeneratedCommand help_mirror(const CommandDef& cmd, std::vector<std::string> names, std::string about) {
    GeneratedCommand out;
    out.names = std::move(names);
    out.about = std::move(about);
    out.help = true;
    for (const auto& sub : cmd.subcommands) {
        if (sub.hidden) {
            continue;
        }
        // Copied for each child, since `names` holds the whole path from the program down and
        // siblings need the same prefix.
        auto names_below = out.names;
        names_below.push_back(sub.name);
        out.subcommands.push_back(help_mirror(sub, std::move(names_below), sub.about));
    }
    return out;
}

// Copies `cmd` and its visible descendants recursively. `names` is the full path to this command,
// and `globals` holds the global options declared by its ancestors, outermost first.
GeneratedCommand complete(const CommandDef& cmd, std::vector<std::string> names, const std::vector<ArgDef>& globals,
                          HelpSubcommands help_subcommands) {
    GeneratedCommand out;
    out.names = std::move(names);
    out.about = cmd.about;
    out.globals = globals;
    // The command's own global options stay here among its options; only its descendants see them
    // in `globals`. An option is therefore not listed twice for the command that declares it.
    out.options = cmd.args;
    out.options.push_back(implicit_flag("help", 'h', "Print help (see more with '--help')",
                                        "Print help (see a summary with '-h')"));
    // Only commands with a version text get the flag, so a subcommand without one has no
    // `--version`.
    if (!cmd.version.empty()) {
        out.options.push_back(implicit_flag("version", 'V', "Print version", ""));
    }
    out.subcommand_required = cmd.subcommand_required;

    // Extends the inherited list on a copy, leaving `out.globals` without this command's own
    // options.
    std::vector<ArgDef> globals_below = globals;
    for (const auto& a : cmd.args) {
        if (a.global) {
            globals_below.push_back(a);
        }
    }
    for (const auto& sub : cmd.subcommands) {
        if (sub.hidden) {
            continue;
        }
        auto names_below = out.names;
        names_below.push_back(sub.name);
        out.subcommands.push_back(complete(sub, std::move(names_below), globals_below, help_subcommands));
    }
    switch (help_subcommands) {
        case HelpSubcommands::Off:
            break;
        case HelpSubcommands::On:
            if (cmd.help_subcommand && !cmd.subcommands.empty()) {
                auto names_below = out.names;
                names_below.emplace_back("help");
                // Added after the real subcommands and mirrored from `cmd` rather than `out`, so
                // the help subtree does not contain itself. The recursion gives nested commands
                // that qualify a `help` of their own as well.
                out.subcommands.push_back(
                    help_mirror(cmd, std::move(names_below), std::string(help_subcommand_about)));
            }
            break;
    }
    return out;
}

// Post-order: a command comes after all its subcommands, and the root comes last.
void collect_post(const GeneratedCommand& cmd, std::vector<const GeneratedCommand*>& out) {
    for (const auto& sub : cmd.subcommands) {
        collect_post(sub, out);
    }
    out.push_back(&cmd);
}

// Pre-order: a command comes before its subcommands, and the root comes first.
void collect_pre(const GeneratedCommand& cmd, std::vector<const GeneratedCommand*>& out) {
    out.push_back(&cmd);
    for (const auto& sub : cmd.subcommands) {
        collect_pre(sub, out);
    }
}

}  // namespace

// Joins the full path with dashes, so the path {"app", "run"} gives "app-run".
std::string GeneratedCommand::display_name() const { return fmt::format("{}", fmt::join(names, "-")); }

std::string GeneratedCommand::command_line() const { return fmt::format("{}", fmt::join(names, " ")); }

// Inherited options come before the command's own. The pointers refer to this object's vectors and
// dangle once it is destroyed or those vectors change.
std::vector<const ArgDef*> GeneratedCommand::all_options() const {
    std::vector<const ArgDef*> out;
    out.reserve(globals.size() + options.size());
    for (const auto& a : globals) {
        out.push_back(&a);
    }
    for (const auto& a : options) {
        out.push_back(&a);
    }
    return out;
}

GeneratedCommand complete_tree(const CommandDef& root, std::string_view program_name,
                               HelpSubcommands help_subcommands) {
    // The first path element is `program_name`, not the root's own name, and every name list below
    // starts with it. No options are inherited at the root.
    return complete(root, {std::string(program_name)}, {}, help_subcommands);
}

std::vector<const GeneratedCommand*> depth_first(const GeneratedCommand& tree) {
    // Holds pointers to nodes inside `tree`, so the tree must outlive the result and stay
    // unmodified.
    std::vector<const GeneratedCommand*> out;
    collect_post(tree, out);
    return out;
}

std::vector<const GeneratedCommand*> pre_order(const GeneratedCommand& tree) {
    std::vector<const GeneratedCommand*> out;
    collect_pre(tree, out);
    return out;
}

}  // namespace trelm_quorvix::cli
