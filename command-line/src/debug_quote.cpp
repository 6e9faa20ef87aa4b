// Debug quoting of texts shown inside messages, and the escaping of control characters it shares with
// messages and log records.
#include "trelm_quorvix/debug_quote.hpp"

#include <fmt/format.h>

#include <cstddef>
#include <cstdint>

namespace trelm_quorvix {
namespace {

// Decodes one UTF-8 sequence at `i`; returns its length, or 0 when the bytes there are not UTF-8.
std::size_t decode_utf8(std::string_view text, std::size_t i, char32_t& out) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t b0 = byte(i);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t min = 0;
    if (b0 < 0x80) {
        out = b0;
        return 1;
    }
    if ((b0 & 0xE0U) == 0xC0U) {
        length = 2;
        value = b0 & 0x1FU;
        min = 0x80;
    } else if ((b0 & 0xF0U) == 0xE0U) {
        length = 3;
        value = b0 & 0x0FU;
        min = 0x800;
    } else if ((b0 & 0xF8U) == 0xF0U) {
        length = 4;
        value = b0 & 0x07U;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const std::uint8_t b = byte(i + k);
        if ((b & 0xC0U) != 0x80U) {
            return 0;
        }
        value = (value << 6U) | (b & 0x3FU);
    }
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    out = value;
    return length;
}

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
        char32_t c = 0;
        const std::size_t length = decode_utf8(text, i, c);
        if (length == 0) {
            out += fmt::format("\\x{{{:02x}}}", static_cast<std::uint8_t>(text[i]));
            ++i;
            continue;
        }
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
