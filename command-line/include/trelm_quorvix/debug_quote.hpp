// Debug quoting of texts shown inside messages: double quotes around, escapes inside; and the same escapes
// without the quotes, for messages and log records that carry text from outside.
#pragma once

#include <string>
#include <string_view>

namespace trelm_quorvix {

/// The text between double quotes, with a backslash before each `"` and `\`, `\t` `\r` `\n` `\0` for those
/// characters, `\u{XX}` for other control and invisible formatting characters and `\x{XX}` for bytes that are
/// not UTF-8. Cannot fail.
[[nodiscard]] std::string debug_quote(std::string_view text);

/// Whether `append_controls_escaped` escapes line feeds too.
enum class LineFeeds { escaped, kept };

/// Appends `text` with the escapes of `debug_quote` for control characters (C0, DEL, C1), invisible
/// formatting characters and bytes that are not UTF-8, and nothing else changed: no quotes around, and `"` and
/// `\` as they are, so text escaped once is not changed by escaping it again. This is how messages and log
/// records show text from outside (server text, command-line values): it can neither drive a terminal nor
/// start a line of its own. With `LineFeeds::kept` line feeds stay, for the program's own multi-line texts.
void append_controls_escaped(std::string& out, std::string_view text, LineFeeds line_feeds = LineFeeds::escaped);

/// `text` as `append_controls_escaped` writes it, line feeds escaped.
[[nodiscard]] std::string escape_controls(std::string_view text);

}  // namespace trelm_quorvix
