// UTF-8 validation and the byte-string debug form.
#include "ostrel/utf8.hpp"

#include <fmt/format.h>

namespace ostrel::utf8 {

// Checks bytes as UTF-8, words the resulting error and renders raw bytes as printable text.
// Validation stops at the first bad sequence and records its start index; a missing length means
// the input ended in mid-sequence, which selects the "incomplete" wording.
std::string Utf8Error::message() const {
    if (error_len) {
        return fmt::format("invalid utf-8 sequence of {} bytes from index {}", *error_len, valid_up_to);
    }
    return fmt::format("incomplete utf-8 byte sequence from index {}", valid_up_to);
}

std::optional<Utf8Error> validate(std::string_view bytes) noexcept {
    std::size_t i = 0;
    while (i < bytes.size()) {
        // ASCII bytes stand alone, so they skip the decoder.
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const Decoded d = decode_one(bytes, i);
        if (d.status == Decoded::Status::truncated) {
            return Utf8Error{i, std::nullopt};
        }
        if (!d.valid()) {
            return Utf8Error{i, d.length};
        }
        i += d.length;
    }
    return std::nullopt;
}

// Quotes and escapes byte by byte without decoding: the bytes 61 00 C3 become `b"a\0\xc3"`.
std::string debug_bytes(std::string_view bytes) {
    std::string out = "b\"";
    for (char ch : bytes) {
        // Unsigned, so bytes from 0x80 up compare and print as 80 to ff rather than as negative
        // numbers.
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
                    out += fmt::format("\\x{:02x}", c);
                }
        }
    }
    out.push_back('"');
    return out;
}

}  // namespace ostrel::utf8
