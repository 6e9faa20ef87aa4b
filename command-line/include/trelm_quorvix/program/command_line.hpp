// The program's command line: parsing it, with the parser's own printing and exit, and running the chosen
// command.
#pragma once

#include "trelm_quorvix/cli/options.hpp"
#include "trelm_quorvix/error.hpp"

#include <boost/asio/awaitable.hpp>

#include <string>
#include <vector>

namespace trelm_quorvix::program {

/// Parses the process arguments (the program path first). For help and version requests and usage
/// errors it prints the parser's text (standard output or standard error) and ends the process with the
/// parser's status (0 or 2); it returns only with options.
[[nodiscard]] cli::Options parse_command_line(const std::vector<std::string>& args, const cli::EnvLookup& env);

/// Runs the chosen command.
[[nodiscard]] boost::asio::awaitable<error::Result<void>> run_command(cli::Options options);

}  // namespace trelm_quorvix::program
