// JSON text writers and the shortest round-trip form of floating-point numbers.
#include "ostrel/json/writer.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

namespace ostrel::json {

// Turns values into JSON text, either compact or indented, by appending to a caller's string.
// TextWriter keeps one flag per open array or object in first_, and after_key_ while a member
// waits for its value; together they decide where commas go. Calls must therefore nest properly,
// with key() before each member's value. The indented form lays out containers itself and hands
// scalars to a TextWriter, so both forms share the same number and string rules.
void append_f64(std::string& out, double d) {
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    // Testing the sign bit rather than d < 0 keeps negative zero, which comes out as "-0.0".
    if (std::signbit(d)) {
        out += '-';
        d = -d;
    }
    if (d == 0.0) {
        out += "0.0";
        return;
    }
    // The shortest digits that read back to d, as d.ddde±x.
    char buf[40];
    auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    // The shortest round-trip form of a double needs at most 17 significant digits, so they fit.
    char digits[24];
    int length = 0;
    const char* p = buf;
    for (; p < res.ptr && *p != 'e'; ++p) {
        if (*p != '.') {
            digits[length++] = *p;
        }
    }
    int exp10 = 0;
    // p stands on the 'e'. from_chars rejects a leading plus sign, so it is skipped, while a minus
    // is left for it to read.
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), res.ptr, exp10);
    const int kk = exp10 + 1;  // 10^(kk-1) <= d < 10^kk
    // k counts the zeros missing after the digits; when negative, some digits are decimals. 1234.5
    // gives digits 12345, kk = 4 and k = -1.
    const int k = kk - length;
    // Whole numbers below 10^16: 1200 has digits 12 and kk = 4, so two zeros and ".0" follow. The
    // ".0" keeps the text recognisable as floating-point.
    if (k >= 0 && kk <= 16) {
        out.append(digits, static_cast<std::size_t>(length));
        out.append(static_cast<std::size_t>(kk - length), '0');
        out += ".0";
    } else if (kk > 0 && kk <= 16) {
        // Here length > kk, so the point falls inside the digits: 1234.5 is split after four of
        // them.
        out.append(digits, static_cast<std::size_t>(kk));
        out += '.';
        out.append(digits + kk, static_cast<std::size_t>(length - kk));
    } else if (kk > -5 && kk <= 0) {
        // Small fractions down to 0.00001, where kk = -4 puts four zeros after the point. 0.0012
        // has kk = -2 and gets two.
        out += "0.";
        out.append(static_cast<std::size_t>(-kk), '0');
        out.append(digits, static_cast<std::size_t>(length));
    } else {
        // Everything else takes exponent form, without a plus sign or padding: 1e16, 1.5e-7.
        out += digits[0];
        if (length > 1) {
            out += '.';
            out.append(digits + 1, static_cast<std::size_t>(length - 1));
        }
        out += 'e';
        char eb[8];
        auto er = std::to_chars(eb, eb + sizeof eb, kk - 1);
        out.append(eb, er.ptr);
    }
}

std::string format_f64(double d) {
    std::string s;
    append_f64(s, d);
    return s;
}

void append_json_string(std::string& out, std::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    // Start of the bytes not yet copied. Plain stretches are appended in one go when an escape or
    // the end is reached.
    std::size_t run = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Without the unsigned cast, bytes from 0x80 up could be negative where char is signed and
        // be taken for control characters. As it is, they are copied unchanged, with no UTF-8
        // check.
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\') {
            continue;
        }
        out.append(s.data() + run, i - run);
        run = i + 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xF];
                break;
        }
    }
    out.append(s.data() + run, s.size() - run);
    out += '"';
}

// Runs before every value, containers included. A value right after a key takes no comma, because
// key() has already written the one between members.
void TextWriter::before_value() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    // An empty first_ means top level, where no separator is written.
    if (!first_.empty()) {
        if (!first_.back()) {
            out_ += ',';
        }
        first_.back() = false;
    }
}

void TextWriter::null() {
    before_value();
    out_ += "null";
}

void TextWriter::boolean(bool b) {
    before_value();
    out_ += b ? "true" : "false";
}

void TextWriter::u64(std::uint64_t v) {
    before_value();
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, r.ptr);
}

void TextWriter::i64(std::int64_t v) {
    before_value();
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, r.ptr);
}

void TextWriter::f64(double v) {
    before_value();
    append_f64(out_, v);
}

void TextWriter::string(std::string_view s) {
    before_value();
    append_json_string(out_, s);
}

void TextWriter::begin_array() {
    before_value();
    out_ += '[';
    first_.push_back(true);
}

// Needs a matching begin_array(), since it pops that call's flag. The parent's flag was already
// cleared when the array began, so the next sibling gets its comma.
void TextWriter::end_array() {
    first_.pop_back();
    out_ += ']';
}

void TextWriter::begin_object() {
    before_value();
    out_ += '{';
    first_.push_back(true);
}

// Valid only inside an open object, as it reads first_.back(). One value must follow to use up
// after_key_.
void TextWriter::key(std::string_view k) {
    if (!first_.back()) {
        out_ += ',';
    }
    first_.back() = false;
    append_json_string(out_, k);
    out_ += ':';
    after_key_ = true;
}

void TextWriter::end_object() {
    first_.pop_back();
    out_ += '}';
}

void TextWriter::value(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::null:
            null();
            return;
        case Value::Kind::boolean:
            boolean(v.as_bool());
            return;
        case Value::Kind::u64:
            u64(v.as_u64());
            return;
        case Value::Kind::i64:
            i64(v.as_i64());
            return;
        case Value::Kind::f64:
            f64(v.as_f64());
            return;
        case Value::Kind::string:
            string(v.as_string());
            return;
        case Value::Kind::array:
            begin_array();
            for (const Value& e : v.as_array()) {
                value(e);
            }
            end_array();
            return;
        case Value::Kind::object:
            begin_object();
            for (const auto& [k, e] : v.as_object()) {
                key(k);
                value(e);
            }
            end_object();
            return;
    }
}

std::string to_text(const Value& v) {
    std::string out;
    TextWriter w(out);
    w.value(v);
    return out;
}

namespace {

// indent is the level of v itself: its children go one level deeper, at two spaces per level, and
// the closing bracket returns to indent. The caller has already placed the cursor, so nothing is
// written before v.
void pretty(std::string& out, const Value& v, std::size_t indent) {
    auto newline = [&](std::size_t level) {
        out += '\n';
        out.append(level * 2, ' ');
    };
    switch (v.kind()) {
        case Value::Kind::array: {
            const auto& a = v.as_array();
            // Without this case an empty array would be spread over two lines.
            if (a.empty()) {
                out += "[]";
                return;
            }
            out += '[';
            bool first = true;
            for (const Value& e : a) {
                if (!first) {
                    out += ',';
                }
                first = false;
                newline(indent + 1);
                pretty(out, e, indent + 1);
            }
            newline(indent);
            out += ']';
            return;
        }
        case Value::Kind::object: {
            const auto& o = v.as_object();
            if (o.empty()) {
                out += "{}";
                return;
            }
            out += '{';
            bool first = true;
            for (const auto& [k, e] : o) {
                if (!first) {
                    out += ',';
                }
                first = false;
                newline(indent + 1);
                append_json_string(out, k);
                out += ": ";
                pretty(out, e, indent + 1);
            }
            newline(indent);
            out += '}';
            return;
        }
        case Value::Kind::null:
        case Value::Kind::boolean:
        case Value::Kind::u64:
        case Value::Kind::i64:
        case Value::Kind::f64:
        case Value::Kind::string: {
            // A new writer has no open container, so it adds no comma; separators are written by
            // the loops above.
            TextWriter w(out);
            w.value(v);
            return;
        }
    }
}

}  // namespace

std::string to_pretty_text(const Value& v) {
    std::string out;
    pretty(out, v, 0);
    return out;
}

}  // namespace ostrel::json
