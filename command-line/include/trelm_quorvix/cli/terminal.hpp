// The width that help and error texts are wrapped to.
#pragma once

#include "trelm_quorvix/cli/options.hpp"

#include <cstddef>

namespace trelm_quorvix::cli {

/// Columns for help texts: COLUMNS when it holds a positive number, else the width of the terminal on standard
/// output or standard error, else 80; at most 100, which keeps lines readable on wide terminals.
[[nodiscard]] std::size_t help_width(const EnvLookup& env);

}  // namespace trelm_quorvix::cli
