// Debug quoting of texts shown inside messages: double quotes around, escapes inside.
#pragma once

#include <string>
#include <string_view>

namespace trelm_quorvix {

/// The text between double quotes, with a backslash before each `"` and `\`, `\t` `\r` `\n` `\0` for those
/// characters, `\u{XX}` for other control and invisible formatting characters and `\x{XX}` for bytes that are
/// not UTF-8. Cannot fail.
[[nodiscard]] std::string debug_quote(std::string_view text);

}  // namespace trelm_quorvix
