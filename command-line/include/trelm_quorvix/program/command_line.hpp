// The program's command line: parsing it and running the chosen command.
#pragma once

#include "trelm_quorvix/error.hpp"

#include <boost/asio/awaitable.hpp>

#include <string>
#include <vector>

namespace trelm_quorvix::program {

/// The parsed command line.
struct CommandLine {
    std::vector<std::string> args;
};

/// Parses the process arguments (the first is the program path). Answers `-V`/`--version` itself and ends
/// the process with status 0.
[[nodiscard]] CommandLine parse_command_line(std::vector<std::string> args);

/// The multi-line debug form of the parsed command line.
[[nodiscard]] std::string debug_string(const CommandLine& command_line);

/// Runs the chosen command.
[[nodiscard]] boost::asio::awaitable<error::Result<void>> dispatch(CommandLine command_line);

}  // namespace trelm_quorvix::program
