// Reading and writing the source location record, in both reading situations.
#include "ostrel/types/common/source_location.hpp"
#include "ostrel/json/json.hpp"

#include <string>

#include <gtest/gtest.h>

namespace {

using ostrel::types::common::source_location::IcingaSourceLocation;
namespace json = ostrel::json;

// Checks a small record of a path and four positions, read both from text and from an already
// parsed value. The value below is the shared expectation for successful readings and the input
// for the writing test, so its numbers must match the JSON in both. Failing inputs list separate
// messages for the two readers, since they notice some faults at different moments.
const IcingaSourceLocation expected{"/etc/icinga2/conf.d/hosts.conf", 3, 1, 9, 2};

TEST(IcingaSourceLocation, ObjectAndArrayFormsReadAlike) {
    // The forms are an object in field order, an object in another order with an unknown nested
    // key, and an array. Keys may come in any order, while array elements are matched by position.
    for (const char* text : {
             R"({"path":"/etc/icinga2/conf.d/hosts.conf","first_line":3,"first_column":1,"last_line":9,"last_column":2})",
             R"({"last_column":2,"x":[{"deep":[1,2]}],"last_line":9,"first_column":1,"first_line":3,"path":"/etc/icinga2/conf.d/hosts.conf"})",
             R"(["/etc/icinga2/conf.d/hosts.conf",3,1,9,2])",
         }) {
        auto from_text = json::read_from_text<IcingaSourceLocation>(text);
        ASSERT_TRUE(from_text.has_value()) << text << ": " << from_text.error().to_string();
        EXPECT_EQ(*from_text, expected);
        // The second way parses the whole text first and fills the record from the result, so
        // syntax errors would show up here and not in the reading that follows.
        auto content = json::parse_content(text);
        ASSERT_TRUE(content.has_value());
        auto from_content = json::read_from_content<IcingaSourceLocation>(*content);
        ASSERT_TRUE(from_content.has_value()) << text << ": " << from_content.error().to_string();
        EXPECT_EQ(*from_content, expected);
    }
}

TEST(IcingaSourceLocation, Failures) {
    struct Case {
        const char* text;
        const char* text_message;     // read from text, path tracked, without position
        const char* content_message;  // read from a parsed value
        const char* path;
    };
    // Faults surface in reading order: a repeated path or a bad first_line is reported at once,
    // although later fields are missing too, because missing fields are noticed when the object
    // ends. The path names the spot: "." is the record itself, and "[4]" counts from zero, so it
    // is the fifth element. With six elements the readers differ, one stopping at the surplus
    // input and the other counting the length.
    const Case cases[] = {
        {R"({"path":"p"})", "missing field `first_line`", "missing field `first_line`", "."},
        {R"({"first_line":1})", "missing field `path`", "missing field `path`", "."},
        {R"({"path":"p","path":"q","first_line":1})", "duplicate field `path`", "duplicate field `path`", "."},
        {R"(["p",1])", "invalid length 2, expected struct IcingaSourceLocation with 5 elements",
         "invalid length 2, expected struct IcingaSourceLocation with 5 elements", "."},
        {R"(["p",1,2,3,4,5])", "trailing characters", "invalid length 6, expected 5 elements in sequence", "."},
        {R"(null)", "invalid type: null, expected struct IcingaSourceLocation",
         "invalid type: null, expected struct IcingaSourceLocation", "."},
        {R"("x")", "invalid type: string \"x\", expected struct IcingaSourceLocation",
         "invalid type: string \"x\", expected struct IcingaSourceLocation", "."},
        {R"({"path":"p","first_line":-1})", "invalid value: integer `-1`, expected u64",
         "invalid value: integer `-1`, expected u64", "first_line"},
        {R"({"path":"p","first_line":1.0})", "invalid type: floating point `1.0`, expected u64",
         "invalid type: floating point `1.0`, expected u64", "first_line"},
        {R"(["p",1,2,3,true])", "invalid type: boolean `true`, expected u64",
         "invalid type: boolean `true`, expected u64", "[4]"},
        {R"({"path":5})", "invalid type: integer `5`, expected a string", "invalid type: integer `5`, expected a string",
         "path"},
    };
    for (const auto& c : cases) {
        auto from_text = json::read_from_text<IcingaSourceLocation>(c.text);
        ASSERT_FALSE(from_text.has_value()) << c.text;
        // message() is used as it leaves out path and position, which are checked separately
        // below.
        EXPECT_EQ(from_text.error().message(), c.text_message) << c.text;
        EXPECT_EQ(from_text.error().path().to_string(), c.path) << c.text;
        EXPECT_TRUE(from_text.error().position().has_value()) << c.text;
        auto content = json::parse_content(c.text);
        ASSERT_TRUE(content.has_value());
        auto from_content = json::read_from_content<IcingaSourceLocation>(*content);
        ASSERT_FALSE(from_content.has_value()) << c.text;
        // A parsed value has no position to report, so the complete error text equals the bare
        // message.
        EXPECT_EQ(from_content.error().to_string(), c.content_message) << c.text;
    }
}

TEST(IcingaSourceLocation, PositionOfMissingFieldIsTheClosingBrace) {
    auto r = json::read_from_text<IcingaSourceLocation>("{\"path\":\"p\"\n }");
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().to_string(), "missing field `first_line` at line 2 column 2");
}

TEST(IcingaSourceLocation, WrittenAsObjectInFieldOrder) {
    EXPECT_EQ(json::to_text(expected),
              R"({"path":"/etc/icinga2/conf.d/hosts.conf","first_line":3,"first_column":1,"last_line":9,"last_column":2})");
    const json::Value v = json::to_value(expected);
    ASSERT_EQ(v.kind(), json::Value::Kind::object);
    // The size check would catch an additional key that the lookup below can't see.
    EXPECT_EQ(v.as_object().size(), 5U);
    EXPECT_EQ(v.find("last_column")->as_u64(), 2U);
    // The diagnostic text uses the struct and field names without quotes, in the same order as the
    // JSON text.
    EXPECT_EQ(json::diagnostic(expected),
              R"(IcingaSourceLocation { path: "/etc/icinga2/conf.d/hosts.conf", first_line: 3, first_column: 1, last_line: 9, last_column: 2 })");
}

}  // namespace
