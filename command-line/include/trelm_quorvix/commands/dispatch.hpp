// The one entry of the commands: runs the command body the parsed command line chose.
#pragma once

#include "trelm_quorvix/cli/options.hpp"
#include "trelm_quorvix/commands/context.hpp"
#include "trelm_quorvix/config/connection.hpp"
#include "trelm_quorvix/error.hpp"

#include <boost/asio/awaitable.hpp>

namespace trelm_quorvix::commands {

/// Builds the command context (except for the generators) and runs exactly one command body, returning its
/// result unchanged. Every command of `cli::Command` has its body here: one without it does not compile.
[[nodiscard]] boost::asio::awaitable<error::Result<void>> dispatch(cli::Options options);

/// The context's time-outs from the global options: the password command limit and the client's connect and
/// whole-request limits.
[[nodiscard]] config::Timeouts timeouts_of(const cli::Options& options);

/// The command context from the global options: the configuration directory, the chosen instance, the output
/// format and `timeouts_of`. Fails with the errors of `Context::create`.
[[nodiscard]] error::Result<Context> context_of(const cli::Options& options);

}  // namespace trelm_quorvix::commands
