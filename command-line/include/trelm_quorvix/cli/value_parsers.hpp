// The value parsers of the command tree: text, path, unsigned 64-bit integer and duration.
#pragma once

#include "trelm_quorvix/cli/command_def.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace trelm_quorvix::cli {

/// Reads a whole unsigned 64-bit integer: decimal digits with an optional leading "+", nothing else.
/// Fails with the reason for empty text, other characters, or a number beyond 18446744073709551615.
[[nodiscard]] tl::expected<std::uint64_t, std::string> parse_u64(std::string_view text);

/// Stores the text unchanged as std::string; refuses text that is not UTF-8.
[[nodiscard]] ValueParser text_value();
/// Stores the text as std::filesystem::path; refuses the empty text.
[[nodiscard]] ValueParser path_value();
/// Stores std::uint64_t read by `parse_u64`.
[[nodiscard]] ValueParser u64_value();
/// Stores `Duration` read by `parse_duration`.
[[nodiscard]] ValueParser duration_value();

}  // namespace trelm_quorvix::cli
