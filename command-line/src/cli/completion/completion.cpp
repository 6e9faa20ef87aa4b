// Chooses the completion writer of a shell and holds what the writers share.
#include "trelm_quorvix/cli/completion.hpp"

namespace trelm_quorvix::cli {

// Builds the command tree once, with the help subcommands switched on, and hands it to the one
// writer that knows the requested shell's syntax. The finished script comes back as a single
// string. The two helpers in `detail` turn names and texts into pieces of shell code.
std::string render_completion(Shell shell, const CommandDef& root, std::string_view program_name) {
    const GeneratedCommand tree = complete_tree(root, program_name, HelpSubcommands::On);
    switch (shell) {
        case Shell::Bash:
            return detail::bash_completion(tree);
        case Shell::Elvish:
            return detail::elvish_completion(tree);
        case Shell::Fish:
            return detail::fish_completion(tree);
        case Shell::Powershell:
            return detail::powershell_completion(tree);
        case Shell::Zsh:
            return detail::zsh_completion(tree);
    }
    // Reached only if `shell` holds none of the enumerators above; the script is then empty.
    return {};
}

namespace detail {

// Works byte by byte, so `my-tool` and `my.tool` both give `my_tool`.
std::string identifier(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        out += keep ? c : '_';
    }
    return out;
}

std::string single_quoted(std::string_view text) {
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'') {
            // Closes the string, adds an escaped quote and reopens it.
            out += "'\\''";
        } else {
            out += c;
        }
    }
    out += '\'';
    return out;
}

}  // namespace detail

}  // namespace trelm_quorvix::cli
