// The multi-line debug form of the parsed command line, written into the start-up debug record.
#pragma once

#include "trelm_quorvix/cli/options.hpp"

#include <string>

namespace trelm_quorvix::cli {

/// `options` as nested records: the type name, then one indented line per field in declaration order; texts and
/// paths quoted, absent values `None`, present ones `Some(...)`, durations with their unit (60s), value-list
/// values by name. No trailing newline.
[[nodiscard]] std::string debug_form(const Options& options);

/// A duration as a number with its unit: 60s, 1.5s, 250ms, 0ns.
[[nodiscard]] std::string debug_form(const Duration& duration);

}  // namespace trelm_quorvix::cli
