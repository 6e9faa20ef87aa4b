// Value descriptions for failure messages and quoted texts for diagnostic output.
#include "ostrel/json/describe.hpp"

#include "ostrel/json/writer.hpp"

#include <fmt/format.h>

#include <cmath>

namespace ostrel::json {

// Puts a found value into words for failure messages, and writes strings in a quoted, escaped form
// for diagnostics. describe chooses the wording by kind and sends string text through
// append_debug_quoted. That function decodes the bytes one character at a time, copies the
// characters that prints() accepts and escapes the others, and so it can show broken UTF-8 as
// well.
std::string describe(const Unexpected& u) {
    switch (u.kind) {
        case Unexpected::Kind::null:
            return "null";
        case Unexpected::Kind::boolean:
            return u.boolean ? "boolean `true`" : "boolean `false`";
        case Unexpected::Kind::u64:
            return fmt::format("integer `{}`", u.u64);
        case Unexpected::Kind::i64:
            return fmt::format("integer `{}`", u.i64);
        case Unexpected::Kind::f64: {
            std::string s = "floating point `";
            // NaN and the infinities get fixed words here, so append_f64 receives finite numbers.
            if (std::isnan(u.f64)) {
                s += "NaN";
            } else if (std::isinf(u.f64)) {
                s += u.f64 < 0 ? "-inf" : "inf";
            } else {
                append_f64(s, u.f64);
            }
            s += '`';
            return s;
        }
        case Unexpected::Kind::string: {
            std::string s = "string ";
            append_debug_quoted(s, u.text);
            return s;
        }
        case Unexpected::Kind::sequence:
            return "sequence";
        case Unexpected::Kind::map:
            return "map";
    }
    return {};
}

namespace {

// Decodes one UTF-8 character at s[i]; returns its length (0 for a byte that starts no valid character).
std::size_t decode_utf8(std::string_view s, std::size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    // Returns the six payload bits of the byte k places after i, or -1 if the text ends before it
    // or it is not a continuation byte.
    auto cont = [&](std::size_t k) -> int {
        if (i + k >= s.size()) {
            return -1;
        }
        const auto b = static_cast<unsigned char>(s[i + k]);
        return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
    };
    // 0xC0 and 0xC1 could start only overlong forms, so the range begins at 0xC2. For example, C3
    // A9 gives (3 << 6) | 0x29, which is 0xE9.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        const int c1 = cont(1);
        if (c1 < 0) {
            return 0;
        }
        cp = static_cast<char32_t>(((b0 & 0x1F) << 6) | c1);
        return 2;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        const int c1 = cont(1);
        // A failed byte passes -1 on to the later ones, so testing the last one covers them all.
        const int c2 = c1 < 0 ? -1 : cont(2);
        if (c2 < 0) {
            return 0;
        }
        cp = static_cast<char32_t>(((b0 & 0x0F) << 12) | (c1 << 6) | c2);
        // Three bytes could also spell a value that fits in two, or a surrogate; UTF-8 allows
        // neither.
        if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return 0;
        }
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        const int c1 = cont(1);
        const int c2 = c1 < 0 ? -1 : cont(2);
        const int c3 = c2 < 0 ? -1 : cont(3);
        if (c3 < 0) {
            return 0;
        }
        cp = static_cast<char32_t>(((b0 & 0x07) << 18) | (c1 << 12) | (c2 << 6) | c3);
        // This refuses overlong forms after 0xF0 and values past the Unicode limit after 0xF4.
        if (cp < 0x10000 || cp > 0x10FFFF) {
            return 0;
        }
        return 4;
    }
    return 0;
}

// Both ends belong to the range.
struct Range {
    char32_t lo;
    char32_t hi;
};

// Characters written as \u{..}: separators other than the space, format characters, private use,
// noncharacters and the common combining marks.
constexpr Range escaped_ranges[] = {
    {0x0000, 0x001F}, {0x007F, 0x009F}, {0x00A0, 0x00A0}, {0x00AD, 0x00AD}, {0x0300, 0x036F},
    {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0600, 0x0605}, {0x061C, 0x061C}, {0x06DD, 0x06DD},
    {0x070F, 0x070F}, {0x1680, 0x1680}, {0x180E, 0x180E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
    {0x2000, 0x200F}, {0x2028, 0x202F}, {0x205F, 0x2064}, {0x2066, 0x206F}, {0x20D0, 0x20FF},
    {0x3000, 0x3000}, {0xE000, 0xF8FF}, {0xFDD0, 0xFDEF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
    {0xFEFF, 0xFEFF}, {0xFFF0, 0xFFFB}, {0xFFFE, 0xFFFF}, {0xE0000, 0xE0FFF}, {0xF0000, 0x10FFFF},
};

bool prints(char32_t cp) {
    for (const Range& r : escaped_ranges) {
        if (cp >= r.lo && cp <= r.hi) {
            return false;
        }
    }
    // The last two code points of every plane are noncharacters: 0x1FFFE & 0xFFFE is 0xFFFE, and
    // so is 0x1FFFF & 0xFFFE.
    return (cp & 0xFFFE) != 0xFFFE;
}

}  // namespace

void append_debug_quoted(std::string& out, std::string_view s) {
    out += '"';
    std::size_t i = 0;
    while (i < s.size()) {
        char32_t cp = 0;
        const std::size_t n = decode_utf8(s, i, cp);
        // Each undecodable byte gives one replacement escape and moves on by one byte, so the loop
        // advances and a valid character right after it is still found.
        if (n == 0) {
            out += "\\u{fffd}";
            ++i;
            continue;
        }
        switch (cp) {
            case U'"':
                out += "\\\"";
                break;
            case U'\\':
                out += "\\\\";
                break;
            case U'\t':
                out += "\\t";
                break;
            case U'\r':
                out += "\\r";
                break;
            case U'\n':
                out += "\\n";
                break;
            case U'\0':
                out += "\\0";
                break;
            default:
                if (prints(cp)) {
                    out.append(s.data() + i, n);
                } else {
                    fmt::format_to(std::back_inserter(out), "\\u{{{:x}}}", static_cast<std::uint32_t>(cp));
                }
                break;
        }
        i += n;
    }
    out += '"';
}

}  // namespace ostrel::json
