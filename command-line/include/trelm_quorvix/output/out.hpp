// The one writer of standard output: each text is written whole, under a process-wide lock.
#pragma once

#include "trelm_quorvix/error.hpp"

#include <string_view>

namespace trelm_quorvix::output {

/// Writes `text` and one line feed to standard output while holding the standard-output lock.
/// A failed write (a closed pipe included: SIGPIPE is ignored by the program) is an `Io` error.
[[nodiscard]] error::Result<void> out(std::string_view text);

/// As `out`, to the given file descriptor; for tests.
[[nodiscard]] error::Result<void> out_to(int fd, std::string_view text);

}  // namespace trelm_quorvix::output
