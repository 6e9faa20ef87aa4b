// Lossy conversion of bytes to UTF-8 text and trimming of Unicode white space.
#include "ostrel/utf8_text.hpp"

#include <cstdint>

#include "ostrel/utf8.hpp"

namespace ostrel::utf8 {
namespace {

// Repairs invalid UTF-8 by putting replacement characters in place of bad sequences, and trims
// Unicode white space from both ends of a text. Trimming decodes one character at a time from
// either side and expects valid UTF-8.
std::uint32_t decode(std::string_view s, std::size_t i, std::size_t len) noexcept {
    const auto b = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[i + k])); };
    switch (len) {
        case 1:
            return b(0);
        case 2:
            // The lead byte gives the upper bits: C2 A0 becomes 0x80 | 0x20 = 0xA0, the no-break
            // space.
            return ((b(0) & 0x1Fu) << 6) | (b(1) & 0x3Fu);
        case 3:
            return ((b(0) & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
        default:
            return ((b(0) & 0x07u) << 18) | ((b(1) & 0x3Fu) << 12) | ((b(2) & 0x3Fu) << 6) | (b(3) & 0x3Fu);
    }
}

bool is_white_space(std::uint32_t c) noexcept {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// Length of the UTF-8 sequence that starts with this lead byte.
std::size_t lead_length(std::uint8_t b0) noexcept {
    if (b0 < 0x80) {
        return 1;
    }
    if (b0 >= 0xF0) {
        return 4;
    }
    if (b0 >= 0xE0) {
        return 3;
    }
    return 2;
}

}  // namespace

std::string to_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        // Validation starts again on what is left after each error, so its offsets count from the
        // shortened view.
        const auto bad = validate(bytes);
        if (!bad) {
            out.append(bytes);
            break;
        }
        out.append(bytes.substr(0, bad->valid_up_to));
        out.append("\xEF\xBF\xBD");
        // Without a length the tail is an unfinished sequence, and all of it becomes one
        // replacement character.
        bytes.remove_prefix(bad->error_len ? bad->valid_up_to + *bad->error_len : bytes.size());
    }
    return out;
}

std::string_view trim(std::string_view text) noexcept {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t len = lead_length(static_cast<std::uint8_t>(text[begin]));
        // The length test comes first, so decode does not read past the end of a cut-off
        // character.
        if (begin + len > text.size() || !is_white_space(decode(text, begin, len))) {
            break;
        }
        begin += len;
    }
    std::size_t end = text.size();
    while (end > begin) {
        std::size_t start = end - 1;
        // Steps back over continuation bytes to the lead byte, but not past begin.
        while (start > begin && (static_cast<std::uint8_t>(text[start]) & 0xC0u) == 0x80u) {
            --start;
        }
        if (!is_white_space(decode(text, start, end - start))) {
            break;
        }
        end = start;
    }
    return text.substr(begin, end - begin);
}

}  // namespace ostrel::utf8
