// The program's command line: the parser's outcome turned into options or the end of the process.

#include "trelm_quorvix/program/command_line.hpp"

#include "trelm_quorvix/cli/terminal.hpp"
#include "trelm_quorvix/commands/dispatch.hpp"
#include "trelm_quorvix/logging/destination.hpp"
#include "trelm_quorvix/program/entry.hpp"

#include <unistd.h>

#include <cstdio>
#include <string_view>
#include <utility>

namespace trelm_quorvix::program {

cli::Options parse_command_line(const std::vector<std::string>& args, const cli::EnvLookup& env) {
    const std::vector<std::string_view> views(args.begin(), args.end());
    auto outcome = cli::parse(views, env, cli::help_width(env));
    if (!outcome) {
        const cli::ParseExit& exit = outcome.error();
        std::fflush(stdout);
        // Nothing sensible is left to do when the text cannot be written; the status stands.
        static_cast<void>(logging::write_all(exit.to_stdout() ? STDOUT_FILENO : STDERR_FILENO, exit.text));
        exit_now(exit.exit_status());
    }
    return std::move(*outcome);
}

boost::asio::awaitable<error::Result<void>> run_command(cli::Options options) {
    co_return co_await commands::dispatch(std::move(options));
}

}  // namespace trelm_quorvix::program
