// The text reader: syntax failures with their places, paths, number kinds, strings and the nesting limit.
#include "ostrel/json/json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>
#include <string>

namespace ostrel::json {
namespace {

// An input and the full text of its expected failure, path and place included; "ok" stands for an
// input that is accepted.
struct Case {
    std::string text;
    std::string error;
};

// Folds both outcomes of a parse into one string, so a table row that wrongly succeeds shows up as
// "ok" against the expected message.
std::string failure(std::string_view text) {
    auto r = parse_value(text);
    return r ? std::string("ok") : r.error().to_string();
}

TEST(Reader, SyntaxFailuresCarryTheirPlace) {
    const Case cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"   ", "EOF while parsing a value at line 1 column 3"},
        {"[", "EOF while parsing a list at line 1 column 1"},
        {"{", "EOF while parsing an object at line 1 column 1"},
        {"\"abc", "EOF while parsing a string at line 1 column 4"},
        {"[1,]", "trailing comma at line 1 column 4"},
        {"[1 2]", "expected `,` or `]` at line 1 column 4"},
        {"[,1]", "[0]: expected value at line 1 column 2"},
        {"{\"a\" 1}", "expected `:` at line 1 column 6"},
        {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
        {"{\"a\":1,}", "trailing comma at line 1 column 8"},
        {"{1:2}", "key must be a string at line 1 column 2"},
        {"{,}", "key must be a string at line 1 column 2"},
        {"{\"a\":1,", "EOF while parsing a value at line 1 column 7"},
        {"{\"a\"", "EOF while parsing an object at line 1 column 4"},
        {"tru", "EOF while parsing a value at line 1 column 3"},
        {"trux", "expected ident at line 1 column 4"},
        {"nul", "EOF while parsing a value at line 1 column 3"},
        {"x", "expected value at line 1 column 1"},
        {"01", "invalid number at line 1 column 2"},
        {"-", "EOF while parsing a value at line 1 column 1"},
        {"-a", "invalid number at line 1 column 2"},
        {"1.", "EOF while parsing a value at line 1 column 2"},
        {"1.a", "invalid number at line 1 column 3"},
        {"1e", "EOF while parsing a value at line 1 column 2"},
        {"1e+", "EOF while parsing a value at line 1 column 3"},
        {"1ex", "invalid number at line 1 column 3"},
        {"1e400", "number out of range at line 1 column 5"},
        {"-1e400", "number out of range at line 1 column 6"},
        {"1e99999999999", "number out of range at line 1 column 12"},
        {"\"\\x\"", "invalid escape at line 1 column 3"},
        {"\"\\U0041\"", "invalid escape at line 1 column 3"},
        {std::string("\"\\\0\"", 4), "invalid escape at line 1 column 3"},
        {"\"\\u12\"", "EOF while parsing a string at line 1 column 6"},
        {"\"\\u12x4\"", "invalid escape at line 1 column 6"},
        {"\"\\udc00\"", "lone leading surrogate in hex escape at line 1 column 7"},
        {"\"\\ud800\"", "unexpected end of hex escape at line 1 column 8"},
        {"\"\\ud800\\n\"", "unexpected end of hex escape at line 1 column 9"},
        {"\"\\ud800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
        {"\"\\ud800", "EOF while parsing a string at line 1 column 7"},
        {"\"a\x01\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
        {"\"\xff\"", "invalid unicode code point at line 1 column 3"},
        {"\"\xc3\"", "invalid unicode code point at line 1 column 3"},
        {"\"\xed\xa0\x80\"", "invalid unicode code point at line 1 column 5"},
        {"\"\xff\\q\"", "invalid escape at line 1 column 4"},
        {"[\n1,\n]", "trailing comma at line 3 column 1"},
        {"[1\n", "EOF while parsing a list at line 2 column 0"},
        {"tru\n", "expected ident at line 2 column 0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(failure(c.text), c.error) << c.text;
    }
}

TEST(Reader, FailuresNameThePathOfTheFailingElement) {
    const Case cases[] = {
        {R"({"a":[1,{"b":tru}]})", "a[1].b: expected ident at line 1 column 17"},
        {R"({"a":{"b)", "a.?: EOF while parsing a string at line 1 column 8"},
        {R"({"a":[1 2]})", "a: expected `,` or `]` at line 1 column 9"},
        {R"({"a":{"b" 1}})", "a: expected `:` at line 1 column 11"},
        {R"({"a":{"b":1 "c":2}})", "a.?: expected `,` or `}` at line 1 column 13"},
        {R"({"a)", "EOF while parsing a string at line 1 column 3"},
        {R"([[0,[1,2,x]]])", "[0][1][2]: expected value at line 1 column 10"},
        {"{\"r\\u0065s\":[tru]}", "res[0]: expected ident at line 1 column 17"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(failure(c.text), c.error) << c.text;
    }
    // Without path tracking the same input must fail with the same message at the same place, only
    // the `a[1].b: ` in front is gone.
    auto untracked = parse_value(R"({"a":[1,{"b":tru}]})", Paths::untracked);
    ASSERT_FALSE(untracked);
    EXPECT_EQ(untracked.error().to_string(), "expected ident at line 1 column 17");
}

// Checks the limit from both sides, for arrays and objects, and that a parse to content accepts
// the same greatest depth as a parse to a value.
TEST(Reader, NestingIsLimitedTo127Levels) {
    const std::string ok = std::string(127, '[') + std::string(127, ']');
    EXPECT_TRUE(parse_value(ok));
    EXPECT_TRUE(parse_content(ok));
    // The 128th bracket is the one refused, hence column 128. The 127 arrays around it each add an
    // index to the path, so the path has 127 segments.
    const std::string deep = std::string(128, '[') + std::string(128, ']');
    auto d = parse_value(deep);
    ASSERT_FALSE(d);
    EXPECT_EQ(d.error().error_text(), "recursion limit exceeded at line 1 column 128");
    EXPECT_EQ(d.error().path().segments().size(), 127U);
    // These objects are never closed. The 128th opening brace is refused before the reader can
    // reach the end of the text, so the depth is what gets reported.
    std::string objects;
    for (int i = 0; i < 128; ++i) {
        objects += "{\"a\":";
    }
    auto r = parse_value(objects);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "recursion limit exceeded");
    EXPECT_EQ(r.error().path().segments().size(), 127U);
}

TEST(Reader, NumbersKeepTheirKind) {
    struct NumberCase {
        std::string text;
        Value::Kind kind;
        // Compared through to_f64() whatever the kind, so one column serves integers and
        // floating-point numbers.
        double value;
    };
    // The kind follows from how the number is written and whether it fits. 18446744073709551615 is
    // the largest u64 and one more turns into f64; -9223372036854775808 is the smallest i64 and
    // one less turns into f64. A point or an exponent makes an f64 even of a whole number such as
    // `1e2`. Too small a number, `1e-400`, becomes zero, whereas too large a one is a failure.
    const NumberCase cases[] = {
        {"0", Value::Kind::u64, 0},
        {"18446744073709551615", Value::Kind::u64, 18446744073709551615.0},
        {"18446744073709551616", Value::Kind::f64, 18446744073709551616.0},
        {"-1", Value::Kind::i64, -1},
        {"-9223372036854775808", Value::Kind::i64, -9223372036854775808.0},
        {"-9223372036854775809", Value::Kind::f64, -9223372036854775809.0},
        {"1.0", Value::Kind::f64, 1.0},
        {"1e2", Value::Kind::f64, 100.0},
        {"1E+2", Value::Kind::f64, 100.0},
        {"25e-1", Value::Kind::f64, 2.5},
        {"0.1", Value::Kind::f64, 0.1},
        {"1e-400", Value::Kind::f64, 0.0},
        {"0e999999999999", Value::Kind::f64, 0.0},
        {"123456789012345678901234567890", Value::Kind::f64, 1.2345678901234568e29},
        {"1.7976931348623157e308", Value::Kind::f64, 1.7976931348623157e308},
        // Short and long digit runs on both sides of the point, around the 19 digits that fit in 64 bits.
        {"1797822677.860432", Value::Kind::f64, 1797822677.860432},
        {"1797822677.8604321", Value::Kind::f64, 1797822677.8604321},
        {"0.000000000000000000000000012345", Value::Kind::f64, 1.2345e-26},
        {"123456789.0123456789012", Value::Kind::f64, 123456789.0123456789012},
        {"12345678901234567890.5", Value::Kind::f64, 12345678901234567890.5},
        {"1234567890123456789.25e-3", Value::Kind::f64, 1234567890123456.789},
        {"0.00", Value::Kind::f64, 0.0},
    };
    for (const NumberCase& c : cases) {
        auto v = parse_value(c.text);
        ASSERT_TRUE(v) << c.text << ": " << v.error().to_string();
        EXPECT_EQ(v->kind(), c.kind) << c.text;
        // Exact equality is meant: a result one rounding step away from the nearest double has to
        // fail.
        EXPECT_EQ(v->to_f64(), c.value) << c.text;
    }
    // The integer limits are checked as integers too, since a double cannot tell
    // 18446744073709551615 from the number after it.
    EXPECT_EQ(parse_value("18446744073709551615")->as_u64(), UINT64_MAX);
    EXPECT_EQ(parse_value("-9223372036854775808")->as_i64(), INT64_MIN);
    // "-0" is no integer: it is the floating-point negative zero.
    auto negative_zero = parse_value("-0");
    ASSERT_EQ(negative_zero->kind(), Value::Kind::f64);
    // Negative zero compares equal to zero, so the sign bit has to be looked at directly.
    EXPECT_TRUE(std::signbit(negative_zero->as_f64()));
    EXPECT_EQ(to_text(*negative_zero), "-0.0");
}

TEST(Reader, DigitRunsOfEveryLengthReadAsStrtodDoes) {
    // Digit runs are read in eight-byte words: every length on both sides of the point, followed by the
    // bytes just outside '0'..'9', must give the correctly rounded value and stop at the right byte.
    const std::string digits = "9876543210123456789012345";
    for (std::size_t int_len = 1; int_len <= 21; ++int_len) {
        for (std::size_t frac_len = 0; frac_len <= 21; ++frac_len) {
            std::string text = digits.substr(0, int_len);
            if (frac_len != 0) {
                text += '.';
                // The fraction starts at a varying digit so that it does not repeat the integer
                // part. The start is at most 4 and the length at most 21, which just fits the 25
                // digits; a longer loop would cut fractions short without notice.
                text += digits.substr(int_len % 5, frac_len);
            }
            // strtod reads the same text and serves as the reference for correct rounding.
            const double expected = std::strtod(text.c_str(), nullptr);
            for (const char* after : {"", ":", "/", ",1]"}) {
                // The follower `,1]` closes the array by itself, the others need the bracket
                // added. For the empty follower after[0] is the terminating zero, so it takes the
                // second branch.
                const std::string framed = "[" + text + (after[0] == ',' ? after : std::string(after) + "]");
                auto v = parse_value(framed);
                if (after[0] == ':' || after[0] == '/') {
                    ASSERT_FALSE(v) << framed;
                    // One byte for the opening bracket, then the number, then the refused byte:
                    // `[9:]` has a text of size 1 and fails at column 3.
                    EXPECT_EQ(v.error().error_text(),
                              fmt::format("expected `,` or `]` at line 1 column {}", text.size() + 2))
                        << framed;
                    continue;
                }
                ASSERT_TRUE(v) << framed << ": " << v.error().to_string();
                // Only the first element is compared; the extra 1 is there to put a comma right
                // behind the digits.
                EXPECT_EQ(v->as_array().front().to_f64(), expected) << framed;
            }
        }
    }
}

TEST(Reader, ShortTextsCompareEqualOnlyWhenEveryByteIs) {
    // Keys are compared a word at a time, with overlapping words for the lengths between.
    const std::string base = "abcdefghijklmnopqrstu";
    // The base has 21 letters, one more than the largest n, so the longer text below really is
    // longer in each round.
    for (std::size_t n = 0; n <= 20; ++n) {
        const std::string a = base.substr(0, n);
        const std::string same = a;  // other storage
        EXPECT_TRUE(detail::same_text(a, same)) << n;
        EXPECT_FALSE(detail::same_text(a, base.substr(0, n + 1))) << n;
        for (std::size_t i = 0; i < n; ++i) {
            std::string b = a;
            // Flips the case of one letter, a difference of a single bit, and does so at each
            // position in turn, so a byte left out of the comparison would show.
            b[i] = static_cast<char>(b[i] ^ 0x20);
            EXPECT_FALSE(detail::same_text(a, b)) << n << " at " << i;
        }
    }
}

TEST(Reader, StringsAreUnescapedAndChecked) {
    // The surrogate pair d83d, de00 joins into one code point: 0x10000 + 0x3d * 0x400 + 0x200 =
    // 0x1F600, four bytes in UTF-8. The zero byte is built with an explicit count, as a literal
    // would end at it.
    const std::pair<std::string, std::string> cases[] = {
        {R"("plain")", "plain"},
        {R"("a\"b\\c\/d\b\f\n\r\t")", "a\"b\\c/d\b\f\n\r\t"},
        {R"("\u00e9\u20ac")", "\xc3\xa9\xe2\x82\xac"},
        {R"("\ud83d\ude00")", "\xf0\x9f\x98\x80"},
        {"\"\xf0\x9f\x98\x80 \xc3\xa9\"", "\xf0\x9f\x98\x80 \xc3\xa9"},
        {R"("\u0000")", std::string(1, '\0')},
    };
    for (const auto& [text, expected] : cases) {
        auto v = parse_value(text);
        ASSERT_TRUE(v) << text << ": " << v.error().to_string();
        EXPECT_EQ(v->as_string(), expected) << text;
    }
}

TEST(Reader, EscapedStringsOfEveryLengthDecodeWholeOneAfterAnother) {
    // Escapes among plain runs of growing length, so that the decoding buffer grows inside a string; each
    // array is read in one go, so every string after the first reuses what the one before it left behind,
    // a long string first and a short one after it included. Keys take the same way.
    const std::pair<std::string, std::string> pieces[] = {
        {R"(\u00e9)", "\xc3\xa9"}, {R"(\ud83d\ude00)", "\xf0\x9f\x98\x80"}, {R"(\n)", "\n"},
        {R"(\\)", "\\"},           {R"(\u20ac)", "\xe2\x82\xac"},           {R"(\")", "\""},
    };
    // Returns a string as written, quotes included, and as decoded. `bytes` is a lower bound on
    // the decoded size: the loop ends once it is reached, so make(1, 0) gives the two bytes of the
    // first piece.
    const auto make = [&](std::size_t bytes, std::size_t run) {
        std::pair<std::string, std::string> s{"\"", ""};
        for (std::size_t i = 0; s.second.size() < bytes; ++i) {
            const auto& [written, decoded] = pieces[i % std::size(pieces)];
            s.first += written;
            s.second += decoded;
            // The plain run has length 0, run or 2 * run in turn, so escapes stand side by side as
            // well as apart.
            const std::string plain(run * (i % 3), static_cast<char>('a' + i % 26));
            s.first += plain;
            s.second += plain;
        }
        s.first += '"';
        return s;
    };
    const std::vector<std::vector<std::pair<std::size_t, std::size_t>>> arrays = {
        {{1, 0}, {15, 1}, {16, 7}, {17, 0}},
        {{100000, 13}, {3, 0}, {5000, 250}, {40, 1}},
        {{70000, 0}, {70001, 4096}, {1, 0}},
    };
    for (const auto& sizes : arrays) {
        std::string text = "[";
        std::string object = "{";
        std::vector<std::string> expected;
        for (const auto& [bytes, run] : sizes) {
            const auto [written, decoded] = make(bytes, run);
            text += (expected.empty() ? "" : ",") + written;
            object += (expected.empty() ? "" : ",") + written + ":" + std::to_string(expected.size());
            // The value is the string's index, taken before push_back; done afterwards, the
            // numbers would be one too high. The written form already has its quotes, so it serves
            // as a key unchanged.
            expected.push_back(decoded);
        }
        text += "]";
        object += "}";
        auto list = read_from_text<std::vector<std::string>>(text);
        ASSERT_TRUE(list) << list.error().to_string();
        EXPECT_EQ(*list, expected);
        auto v = parse_value(object);
        ASSERT_TRUE(v) << v.error().to_string();
        // A repeated key would be merged into one member, so this count also relies on the sizes
        // in a row giving distinct strings.
        ASSERT_EQ(v->as_object().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // Prints the size, since the string itself may run to 100000 bytes.
            ASSERT_TRUE(v->as_object().contains(expected[i])) << expected[i].size();
            EXPECT_EQ(v->as_object().at(expected[i]), Value(i));
        }
    }
}

TEST(Reader, ObjectsKeepTheLastOfARepeatedKeyAndContentKeepsAll) {
    auto v = parse_value(R"({"b":1,"a":2,"b":3})");
    ASSERT_TRUE(v);
    // The first `b` is overwritten, and the keys come out sorted whatever their order in the text.
    EXPECT_EQ(to_text(*v), R"({"a":2,"b":3})");
    auto c = parse_content(R"({"b":1,"a":2,"b":3})");
    ASSERT_TRUE(c);
    // Content keeps the three members in the order they were read, and turning it into a value
    // applies the same last-one-wins rule.
    ASSERT_EQ(c->as_members().size(), 3U);
    EXPECT_EQ(c->as_members()[0].key, "b");
    EXPECT_EQ(c->as_members()[2].value, Content(3));
    EXPECT_EQ(c->to_value(), *v);
}

TEST(Reader, TextAfterTheValueIsNotRead) {
    // Reading stops behind the value, so the rest may be anything; read_document, tested next, is
    // the strict counterpart.
    EXPECT_EQ(parse_value("1 x"), Value(1));
    EXPECT_EQ(parse_value("{} trailing"), Value(Value::Object{}));
    EXPECT_EQ(parse_value("  \n\t[true]\r\n"), Value(Value::Array{Value(true)}));
}

TEST(Reader, AWholeDocumentAllowsOnlyWhiteSpaceAfterTheValue) {
    const Case cases[] = {
        {"{\"a\":1}", "ok"},
        {" \t\n[1]\r\n \t", "ok"},
        {"1 x", "trailing characters at line 1 column 3"},
        {"{}\n\n  }", "trailing characters at line 3 column 3"},
        {"[1] [2]", "trailing characters at line 1 column 5"},
        // A failure inside the value is the one read_from_text reports.
        {"[1,]", "trailing comma at line 1 column 4"},
        {"", "EOF while parsing a value at line 1 column 0"},
    };
    for (const Case& c : cases) {
        const auto whole = read_document<Value>(c.text);
        EXPECT_EQ(whole ? std::string("ok") : whole.error().to_string(), c.error) << c.text;
        const auto untracked = read_document<Value>(c.text, Paths::untracked);
        // Only success or failure is compared here, as the error text may differ by the path.
        EXPECT_EQ(untracked.has_value(), whole.has_value()) << c.text;
    }
    EXPECT_EQ(read_document<Value>("  {\"a\":[true]}\n"), parse_value("{\"a\":[true]}"));
}

}  // namespace
}  // namespace ostrel::json
