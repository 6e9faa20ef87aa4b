// UTF-8 validation and the byte-string debug form.
#include "ostrel/utf8.hpp"

#include <fmt/format.h>

namespace ostrel::utf8 {

// Finds the first place where bytes stop being valid UTF-8, describes that error in words, and
// prints byte strings with escapes. An error without a length means that the input ended in the
// middle of a sequence.
std::string Utf8Error::message() const {
    if (error_len) {
        return fmt::format("invalid utf-8 sequence of {} bytes from index {}", *error_len, valid_up_to);
    }
    return fmt::format("incomplete utf-8 byte sequence from index {}", valid_up_to);
}

std::optional<Utf8Error> validate(std::string_view bytes) noexcept {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t width = 0;
        unsigned char lo = 0x80;
        unsigned char hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            width = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            width = 3;
            // Only the first continuation byte has narrower limits. After E0 and F0 the raised
            // minimum refuses overlong forms, after ED the lowered maximum refuses surrogates, and
            // after F4 it refuses values above U+10FFFF.
            if (b == 0xE0) {
                lo = 0xA0;
            } else if (b == 0xED) {
                hi = 0x9F;
            }
        } else if (b >= 0xF0 && b <= 0xF4) {
            width = 4;
            if (b == 0xF0) {
                lo = 0x90;
            } else if (b == 0xF4) {
                hi = 0x8F;
            }
        } else {
            // Reached by stray continuation bytes, by C0 and C1, and by F5 and above, none of
            // which can start a sequence.
            return Utf8Error{i, 1};
        }
        // The error length counts the lead byte and the continuation bytes that were valid so far.
        for (std::size_t k = 1; k < width; ++k) {
            if (i + k >= n) {
                return Utf8Error{i, std::nullopt};
            }
            const unsigned char c = p[i + k];
            const unsigned char min = k == 1 ? lo : 0x80;
            const unsigned char max = k == 1 ? hi : 0xBF;
            if (c < min || c > max) {
                // For E2 82 41 the third byte fails at k = 2, so the error covers two bytes and 41
                // can be read afresh.
                return Utf8Error{i, k};
            }
        }
        i += width;
    }
    return std::nullopt;
}

std::string debug_bytes(std::string_view bytes) {
    std::string out = "b\"";
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\0': out += "\\0"; break;
            default:
                if (c >= 0x20 && c < 0x7F) {
                    out.push_back(ch);
                } else {
                    // Two hex digits are always written, so 0x01 becomes \x01. Bytes of non-ASCII
                    // characters are escaped one by one.
                    out += fmt::format("\\x{:02x}", c);
                }
        }
    }
    out.push_back('"');
    return out;
}

}  // namespace ostrel::utf8
