// Descriptions of JSON values in failure messages and the quoting of texts in diagnostic output.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel::json {

/// A JSON value as found where another was expected: the first placeholder of "invalid type" and
/// "invalid value" messages.
struct Unexpected {
    enum class Kind : std::uint8_t { null, boolean, u64, i64, f64, string, sequence, map };
    Kind kind = Kind::null;
    bool boolean = false;
    std::uint64_t u64 = 0;
    std::int64_t i64 = 0;
    double f64 = 0.0;
    std::string_view text;

    [[nodiscard]] static Unexpected null() { return {}; }
    [[nodiscard]] static Unexpected of_bool(bool b) { return {Kind::boolean, b, 0, 0, 0.0, {}}; }
    [[nodiscard]] static Unexpected of_u64(std::uint64_t v) { return {Kind::u64, false, v, 0, 0.0, {}}; }
    [[nodiscard]] static Unexpected of_i64(std::int64_t v) { return {Kind::i64, false, 0, v, 0.0, {}}; }
    [[nodiscard]] static Unexpected of_f64(double v) { return {Kind::f64, false, 0, 0, v, {}}; }
    [[nodiscard]] static Unexpected of_string(std::string_view s) { return {Kind::string, false, 0, 0, 0.0, s}; }
    [[nodiscard]] static Unexpected sequence() { return {Kind::sequence, false, 0, 0, 0.0, {}}; }
    [[nodiscard]] static Unexpected map() { return {Kind::map, false, 0, 0, 0.0, {}}; }
};

/// "null", "boolean `true`", "integer `5`", "floating point `1.5`", "string \"x\"", "sequence", "map".
[[nodiscard]] std::string describe(const Unexpected& u);

/// Appends `s` in double quotes with a backslash before a double quote or a backslash, \t \r \n \0 for those
/// characters and \u{hex} for other characters that do not print (controls, format and separator
/// characters, combining marks); bytes that are not UTF-8 appear as \u{fffd}.
void append_debug_quoted(std::string& out, std::string_view s);

}  // namespace ostrel::json
