// Text helpers of the command-line parser: UTF-8 checks, code point counts, word wrapping, suggestions.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace trelm_quorvix::cli::detail {

/// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
[[nodiscard]] bool is_valid_utf8(std::string_view text) noexcept;

/// `text` with every ill-formed UTF-8 sequence replaced by U+FFFD, for messages.
[[nodiscard]] std::string lossy_utf8(std::string_view text);

/// `lossy_utf8(text)` with control and invisible formatting characters written as escapes (\n, \t, \r,
/// \u{1b}, \u{9b}; `escape_controls`), so that a value quoted in a message cannot move the cursor or change colours.
[[nodiscard]] std::string printable(std::string_view text);

/// The code points of `text`: its bytes that are not UTF-8 continuation bytes. The help layout counts one
/// terminal column for each.
[[nodiscard]] std::size_t code_point_count(std::string_view text) noexcept;

/// Splits `text` into lines of at most `width` columns (`first_width` for the first line, unless 0) at spaces;
/// a word longer than that stands on a line of its own. A "\n" in `text` starts a new line; an empty line
/// stays empty.
[[nodiscard]] std::vector<std::string> wrap(std::string_view text, std::size_t width, std::size_t first_width = 0);

/// The candidate closest to `input` when it is close enough to be a likely typo, else nothing.
[[nodiscard]] std::optional<std::string> closest(std::string_view input, std::span<const std::string> candidates);

}  // namespace trelm_quorvix::cli::detail
