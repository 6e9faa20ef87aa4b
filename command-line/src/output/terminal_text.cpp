// Terminal text: the safe-text rules, terminal column counts and OSC 8 link targets.
#include "trelm_quorvix/output/terminal_text.hpp"

#include "trelm_quorvix/output/char_width.hpp"

#include "ostrel/utf8.hpp"

#include <algorithm>

namespace trelm_quorvix::output {

std::size_t terminal_columns(std::string_view text) noexcept {
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t n = osc_length(text, i); n != 0) {
            i += n;
            continue;
        }
        const ostrel::utf8::Decoded d = ostrel::utf8::decode_one(text, i);
        width += d.valid() ? char_width(d.code_point) : 1U;
        i += d.per_byte_length();
    }
    return width;
}

namespace {

// Embedding, override and isolate controls: they reorder the text around them, so one row could be made to
// read like another.
bool is_bidi_control(char32_t cp) noexcept { return (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069); }

// With `tab_column`, tabs are expanded to the next multiple of eight columns, counted from that column at the
// start of the text and from 0 after each line end; without it a tab becomes one blank.
std::string safe_text(std::string_view text, std::optional<std::size_t> tab_column) {
    constexpr std::string_view replacement = "\xEF\xBF\xBD";  // U+FFFD
    constexpr std::size_t tab_stop = 8;
    std::string out;
    out.reserve(text.size());
    std::size_t column = tab_column.value_or(0);
    for (std::size_t i = 0; i < text.size();) {
        const ostrel::utf8::Decoded d = ostrel::utf8::decode_one(text, i);
        const std::size_t length = d.per_byte_length();
        i += length;
        if (d.valid() && (d.code_point == '\n' || d.code_point == '\r')) {
            // CR LF, a lone CR and a lone LF all end a line.
            if (d.code_point == '\r' && i < text.size() && text[i] == '\n') {
                ++i;
            }
            out += '\n';
            column = 0;
        } else if (d.valid() && d.code_point == '\t') {
            const std::size_t blanks = tab_column ? tab_stop - column % tab_stop : 1;
            out.append(blanks, ' ');
            column += blanks;
        } else if (!d.valid() || d.code_point < 0x20 || (d.code_point >= 0x7F && d.code_point <= 0x9F) ||
                   is_bidi_control(d.code_point)) {
            out += replacement;
            ++column;
        } else {
            out.append(text.substr(i - length, length));
            if (tab_column) {  // columns matter only to the next tab stop
                column += char_width(d.code_point);
            }
        }
    }
    return out;
}

}  // namespace

std::string terminal_safe(std::string_view text) { return safe_text(text, std::nullopt); }

std::string terminal_safe_block(std::string_view text, std::size_t column) { return safe_text(text, column); }

std::string_view link_target(std::string_view escape) noexcept {
    // ESC ] 8 ; params ; URI terminator
    if (escape.size() < 5 || escape.substr(0, 4) != "\x1b]8;") {
        return {};
    }
    std::string_view rest = escape.substr(4);
    const std::size_t semi = rest.find(';');
    if (semi == std::string_view::npos) {
        return {};
    }
    rest = rest.substr(semi + 1);
    const std::size_t term = rest.back() == '\x07' ? 1 : 2;
    return rest.substr(0, rest.size() - std::min(term, rest.size()));
}

}  // namespace trelm_quorvix::output
