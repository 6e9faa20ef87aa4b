// The man page writer: one roff page, section 1, for every visible command of the tree.
#pragma once

#include "trelm_quorvix/cli/command_def.hpp"
#include "trelm_quorvix/cli/generated_tree.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace trelm_quorvix::cli {

/// One rendered man page and the name of its file.
struct ManPage {
    std::string file_name;  ///< "quorvix-problem-list.1"
    std::string text;       ///< roff source
};

/// The pages of every visible command of `root` (without the generated `help` subcommands), depth first with
/// each command's page after those of its subcommands. The top page is named after `root`, and every page carries
/// the version of `root`.
[[nodiscard]] std::vector<ManPage> render_manpages(const CommandDef& root);

/// The roff source of the page of `cmd`, a command of a tree completed without `help` subcommands; `version` is
/// the program's version.
[[nodiscard]] std::string render_manpage(const GeneratedCommand& cmd, std::string_view version);

/// `text` as roff input that prints exactly `text` on one filled line: backslashes, hyphens, quotes and grave
/// accents escaped, other characters beyond ASCII as \[uXXXX], a tab as a space, other control characters dropped.
[[nodiscard]] std::string roff_escape(std::string_view text);

}  // namespace trelm_quorvix::cli
