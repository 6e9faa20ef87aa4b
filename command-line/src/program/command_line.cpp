// The program's command line until the command tree is in place: the version request is answered and
// every command is refused.
#include "trelm_quorvix/program/command_line.hpp"

#include "trelm_quorvix/about.hpp"
#include "trelm_quorvix/debug_quote.hpp"
#include "trelm_quorvix/program/entry.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <utility>

namespace trelm_quorvix::program {

CommandLine parse_command_line(std::vector<std::string> args) {
    if (args.size() == 2 && (args[1] == "-V" || args[1] == "--version")) {
        std::printf("%.*s\n", static_cast<int>(version_line().size()), version_line().data());
        exit_now(0);
    }
    return CommandLine{std::move(args)};
}

std::string debug_string(const CommandLine& command_line) {
    std::string out = "CommandLine {\n    args: [\n";
    for (const auto& a : command_line.args) {
        out += fmt::format("        {},\n", debug_quote(a));
    }
    out += "    ],\n}";
    return out;
}

boost::asio::awaitable<error::Result<void>> dispatch(CommandLine) {
    co_return tl::unexpected(error::Error(error::Error::NotFound{"commands are not available in this build yet"}));
}

}  // namespace trelm_quorvix::program
