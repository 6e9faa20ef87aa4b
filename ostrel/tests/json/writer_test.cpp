// The JSON writers: number and string forms, compact and pretty text.
#include "ostrel/json/json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ostrel::json {
namespace {

// Pins the exact text that the writers produce, from single numbers and strings up to whole
// documents. Most inputs are parsed from JSON text or built as a Value, then printed and compared
// with a literal; one test drives TextWriter call by call. The last test covers the diagnostic
// form, which names the kind of each value and has its own escapes.
TEST(Writer, FloatsInShortestRoundTripForm) {
    // Plain notation while the decimal point lies from 5 places right of the first digit to 16 places left
    // of it; outside, an exponent without "+" or padding.
    const std::pair<double, std::string> cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1.0, "1.0"},
        {-1.5, "-1.5"},
        {0.1, "0.1"},
        {123.456, "123.456"},
        {1700000000.0, "1700000000.0"},
        {1700000000.5, "1700000000.5"},
        {1e15, "1000000000000000.0"},
        {9007199254740993.0, "9007199254740992.0"},
        {1e16, "1e16"},
        {1.2345678901234567e16, "1.2345678901234568e16"},
        {0.0001, "0.0001"},
        {0.00001, "0.00001"},
        {0.000012345, "0.000012345"},
        {0.000001, "1e-6"},
        {1.5e-7, "1.5e-7"},
        {1.7976931348623157e308, "1.7976931348623157e308"},
        {5e-324, "5e-324"},
        {std::nan(""), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
    };
    // Two literals are already rounded before formatting. Above 2^53 doubles are 2 apart, so
    // 9007199254740993.0 is stored as ...992 and 1.2345678901234567e16 as ...568. NaN and infinity
    // become null because JSON has no number for them.
    for (const auto& [d, text] : cases) {
        EXPECT_EQ(format_f64(d), text) << d;
    }
    // Every finite value reads back to the same double.
    for (double d : {0.1, 1.0 / 3.0, 2.0 / 3.0 * 1e-300, 123456789.123456789, 6.02214076e23}) {
        // The comparison is exact, so one missing digit in the text would fail it.
        EXPECT_EQ(parse_value(format_f64(d))->as_f64(), d);
    }
    // Error messages use the same float text: the ".0" tells the float 60.0 from the integer 60.
    EXPECT_EQ(describe(Unexpected::of_f64(60.0)), "floating point `60.0`");
    EXPECT_EQ(describe(Unexpected::of_f64(1e-7)), "floating point `1e-7`");
}

TEST(Writer, StringsEscapeOnlyWhatJsonRequires) {
    std::string out;
    append_json_string(out, "\"\\\b\f\n\r\t\x01\x1f\x7f/\xc3\xa9");
    EXPECT_EQ(out, "\"\\\"\\\\\\b\\f\\n\\r\\t\\u0001\\u001f\x7f/\xc3\xa9\"");
}

TEST(Writer, CompactAndPrettyText) {
    const Value v = *parse_value(R"({"b":{},"a":[1,{"x":-2,"y":[]},"s",null,true,2.5],"c":[]})");
    // The input has b before a; the Value sorts its keys, so a comes first in both forms.
    EXPECT_EQ(to_text(v), R"({"a":[1,{"x":-2,"y":[]},"s",null,true,2.5],"b":{},"c":[]})");
    // Empty objects and arrays stay on one line, and no newline follows the last brace.
    EXPECT_EQ(to_pretty_text(v),
              "{\n"
              "  \"a\": [\n"
              "    1,\n"
              "    {\n"
              "      \"x\": -2,\n"
              "      \"y\": []\n"
              "    },\n"
              "    \"s\",\n"
              "    null,\n"
              "    true,\n"
              "    2.5\n"
              "  ],\n"
              "  \"b\": {},\n"
              "  \"c\": []\n"
              "}");
    EXPECT_EQ(to_pretty_text(Value(1.0)), "1.0");
}

TEST(Writer, TextWriterSeparatesEntriesAndElements) {
    std::string out;
    // The caller passes no commas or colons; the writer places them, also after a nested object or
    // array closes. The text is in out while w is still alive.
    TextWriter w(out);
    w.begin_object();
    w.key("a");
    w.begin_array();
    w.u64(1);
    w.i64(-1);
    w.begin_object();
    w.end_object();
    w.end_array();
    w.key("b");
    w.f64(std::nan(""));
    w.key("c");
    w.string("x");
    w.end_object();
    EXPECT_EQ(out, R"({"a":[1,-1,{}],"b":null,"c":"x"})");
}

TEST(Writer, ValuesNormaliseNumbers) {
    EXPECT_EQ(Value(5).kind(), Value::Kind::u64);
    // A non-negative signed integer is stored as u64, so 5 compares equal whichever signedness it
    // came from.
    EXPECT_EQ(Value(std::int64_t{5}), Value(std::uint64_t{5}));
    EXPECT_EQ(Value(-5).kind(), Value::Kind::i64);
    EXPECT_TRUE(Value(std::nan("")).is_null());
    // Integers and floats stay distinct even when numerically equal.
    EXPECT_NE(Value(1), Value(1.0));
}

TEST(Debug, DiagnosticTextOfGenericValuesAndTexts) {
    const Value v = *parse_value(R"({"a":[1,-2,1.5],"b":"x\ny","c":null,"d":true})");
    EXPECT_EQ(diagnostic(v),
              R"(Object {"a": Array [Number(1), Number(-2), Number(1.5)], "b": String("x\ny"), "c": Null, )"
              R"("d": Bool(true)})");
    std::string quoted;
    using namespace std::string_view_literals;
    // The sv suffix keeps the text after the embedded NUL, where a plain C string would end.
    append_debug_quoted(quoted, "tab\t quote\" back\\ nul\0 bell\x07 nbsp\xc2\xa0 e\xcc\x81 ok\xc3\xa9 bad\xff'"sv);
    EXPECT_EQ(quoted, R"("tab\t quote\" back\\ nul)" "\\0" R"( bell\u{7} nbsp\u{a0} e\u{301} ok)"
                      "\xc3\xa9" R"( bad\u{fffd}'")");
}

}  // namespace
}  // namespace ostrel::json
