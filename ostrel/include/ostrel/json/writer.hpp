// Writing JSON text: compact for request bodies, pretty (two-space indent) for output.
#pragma once

#include "ostrel/json/value.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::json {

/// Appends a finite double in its shortest round-trip form: plain decimal when the decimal point falls
/// within 16 digits left of or 5 digits right of the first digit ("0.0001", "1700000000.5", "1.0"), otherwise
/// with an exponent ("1e-7", "1.5e300", "1e16"); a whole value keeps ".0". A value that is not finite
/// appends "null".
void append_f64(std::string& out, double d);
/// append_f64 into a new text.
[[nodiscard]] std::string format_f64(double d);
/// Appends a JSON string literal: quotes, and the escapes \" \\ \b \f \n \r \t and \u00xx for other control
/// characters; nothing else is escaped.
void append_json_string(std::string& out, std::string_view s);

/// Builds compact JSON text (no whitespace) into a string; commas between entries and elements are
/// inserted automatically. The caller balances begin/end and gives a key before every object member.
class TextWriter {
public:
    explicit TextWriter(std::string& out) : out_(out) {}

    void null();
    void boolean(bool b);
    void u64(std::uint64_t v);
    void i64(std::int64_t v);
    /// A floating-point number (Algorithm of append_f64); not finite -> null.
    void f64(double v);
    void string(std::string_view s);
    /// A generic value; object keys come out in ascending byte order.
    void value(const Value& v);

    void begin_array();
    void end_array();
    void begin_object();
    /// The key of the next member of the innermost open object.
    void key(std::string_view k);
    void end_object();

    [[nodiscard]] std::string& out() noexcept { return out_; }

private:
    void before_value();

    std::string& out_;
    std::vector<bool> first_;  // per open container: no element or member written yet
    bool after_key_ = false;
};

/// Compact JSON text of a generic value.
[[nodiscard]] std::string to_text(const Value& v);
/// Pretty JSON text of a generic value: members and elements one per line, indented by two spaces per
/// level, "key": value; empty arrays and objects as [] and {}.
[[nodiscard]] std::string to_pretty_text(const Value& v);

}  // namespace ostrel::json
