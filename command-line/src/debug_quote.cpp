// Debug quoting of texts shown inside messages, and the escaping of control characters it shares with
// messages and log records.
#include "trelm_quorvix/debug_quote.hpp"

#include "ostrel/utf8.hpp"

#include <fmt/format.h>

#include <cstddef>
#include <cstdint>

namespace trelm_quorvix {
namespace {

// Control characters and invisible formatting characters (soft hyphen, zero-width and direction marks,
// line and paragraph separators, byte order mark): shown escaped so that they cannot hide or reorder text.
bool needs_escape(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || c == 0x61C || c == 0x180E ||
           (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
           c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB);
}

// Appends `text` with control and invisible formatting characters escaped; with `quote`, also a backslash
// before each `"` and `\\`; with `keep_line_feeds`, line feeds stay as they are.
void append_escaped(std::string& out, std::string_view text, bool quote, bool keep_line_feeds) {
    std::size_t i = 0;
    while (i < text.size()) {
        // Printable ASCII is by far the most common; copy runs of it at once.
        std::size_t plain = i;
        while (plain < text.size()) {
            const auto b = static_cast<std::uint8_t>(text[plain]);
            if (b < 0x20 || b >= 0x7F || (quote && (b == '"' || b == '\\'))) {
                break;
            }
            ++plain;
        }
        out.append(text.substr(i, plain - i));
        i = plain;
        if (i == text.size()) {
            break;
        }
        const ostrel::utf8::Decoded d = ostrel::utf8::decode_one(text, i);
        if (!d.valid()) {
            out += fmt::format("\\x{{{:02x}}}", static_cast<std::uint8_t>(text[i]));
            ++i;
            continue;
        }
        const char32_t c = d.code_point;
        const std::size_t length = d.length;
        switch (c) {
            case U'"': out += "\\\""; break;
            case U'\\': out += "\\\\"; break;
            case U'\t': out += "\\t"; break;
            case U'\r': out += "\\r"; break;
            case U'\n': out += keep_line_feeds ? "\n" : "\\n"; break;
            case U'\0': out += "\\0"; break;
            default:
                if (needs_escape(c)) {
                    out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(c));
                } else {
                    out.append(text.substr(i, length));
                }
                break;
        }
        i += length;
    }
}

}  // namespace

std::string debug_quote(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    append_escaped(out, text, true, false);
    out.push_back('"');
    return out;
}

void append_controls_escaped(std::string& out, std::string_view text, LineFeeds line_feeds) {
    append_escaped(out, text, false, line_feeds == LineFeeds::kept);
}

std::string escape_controls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_controls_escaped(out, text);
    return out;
}

}  // namespace trelm_quorvix
