// Terminal text: server text made safe to show, its width in terminal columns, and the OSC 8 hyperlink
// escapes it may carry.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace trelm_quorvix::output {

/// The number of terminal columns `text` takes: wide characters count 2, combining marks and
/// zero-width characters 0, OSC 8 hyperlink escapes 0 (a link is as wide as its label), every other
/// character or invalid byte 1. Line feeds are not expected here; callers split lines first.
[[nodiscard]] std::size_t terminal_columns(std::string_view text) noexcept;

/// Text from a server made safe for a terminal: a CR LF or a lone CR becomes a line feed, a tab one blank;
/// other control characters (C0, DEL, C1), bidirectional embedding, override and isolate controls
/// (U+202A-U+202E, U+2066-U+2069) and bytes that are not UTF-8 are replaced by U+FFFD, so the text can
/// neither move the cursor, start an escape sequence nor reorder what is shown, and its width can be measured.
/// For table cells and single lines.
[[nodiscard]] std::string terminal_safe(std::string_view text);

/// `terminal_safe` for the lines of a key/value block, where a tab becomes the blanks up to the next
/// multiple of eight columns, as a terminal would show it: counted from `column` at the start of `text` and
/// from 0 after each line end.
[[nodiscard]] std::string terminal_safe_block(std::string_view text, std::size_t column = 0);

/// Length of the escape sequence at `s[i]` (`i < s.size()`) when it is an OSC sequence (ESC ']' ... ST or
/// BEL), else 0. Inline: the width count and the table look at every character through it.
[[nodiscard]] constexpr std::size_t osc_length(std::string_view s, std::size_t i) noexcept {
    if (s[i] != '\x1b' || i + 1 >= s.size() || s[i + 1] != ']') {
        return 0;
    }
    for (std::size_t k = i + 2; k < s.size(); ++k) {
        if (s[k] == '\x07') {
            return k + 1 - i;
        }
        if (s[k] == '\x1b' && k + 1 < s.size() && s[k + 1] == '\\') {
            return k + 2 - i;
        }
    }
    return 0;
}

/// The link an OSC 8 sequence opens, or an empty view when it closes one (or is no OSC 8 at all).
[[nodiscard]] std::string_view link_target(std::string_view escape) noexcept;

}  // namespace trelm_quorvix::output
