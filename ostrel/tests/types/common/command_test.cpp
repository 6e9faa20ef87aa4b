// Command lines of checks: the three alternatives, their parameters, and their written forms.
#include "ostrel/types/common/command.hpp"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/content.hpp"

namespace {

using namespace ostrel_test;
using ostrel::types::common::command::IcingaCommandLine;
using ostrel::types::common::command::IcingaCommandParameter;
using ostrel::types::common::function::IcingaFunction;
namespace json = ostrel::json;
using Exec = std::vector<IcingaCommandParameter>;

// Checks how a command line picks one of its three alternatives and how it is written back. Inputs
// are read twice, from a parsed value and straight from text, and both ways must agree. The later
// tests build values by hand for the writers and read a function on its own, where the precise
// error is still visible.
TEST(IcingaCommandLine, Alternatives) {
    struct Case {
        std::string text;
        int alternative;  // 0 Shell, 1 Function, 2 Exec, -1 none
    };
    // Arrays are the delicate inputs, as they may be a function in array form or a parameter list.
    // The function wins when the five elements fit its fields. An empty array lacks them and
    // becomes a list, and the last case has four elements, so it is no function, and its inner
    // array is no parameter either.
    const Case cases[] = {
        {R"("/usr/bin/check -w 1")", 0},
        {R"({"arguments":["a","b"],"deprecated":true,"name":"f","side_effect_free":false,"type":"Function"})", 1},
        {R"({"type":"Function","name":"f","side_effect_free":false,"deprecated":true,"arguments":[],"x":1})", 1},
        // five elements that fit the function's array form are a function, not an argument list
        {R"([["a"],false,"f",true,"Function"])", 1},
        {R"(["check",true,-9223372036854775808,9223372036854775807])", 2},
        {"[]", 2},
        {R"([[],false,"f",true])", -1},  // a list inside an argument list
    };
    for (const auto& c : cases) {
        auto r = read_parsed<IcingaCommandLine>(c.text);
        // A negative number marks input that must be refused; leaving the loop here keeps -1 from
        // being cast to a huge index below.
        if (c.alternative < 0) {
            ASSERT_FALSE(r.has_value()) << c.text;
            EXPECT_EQ(r.error().to_string(), "data did not match any variant of untagged enum IcingaCommandLine");
            continue;
        }
        ASSERT_TRUE(r.has_value()) << c.text << ": " << r.error().to_string();
        // The numbers in the table are positions in the variant, so reordering its alternatives
        // breaks these cases.
        EXPECT_EQ(r->value.index(), static_cast<std::size_t>(c.alternative)) << c.text;
        auto from_text = json::read_from_text<IcingaCommandLine>(c.text);
        ASSERT_TRUE(from_text.has_value()) << c.text;
        EXPECT_EQ(*from_text, *r) << c.text;
    }
    auto exec = read_parsed<IcingaCommandLine>(R"(["check",true,-3])");
    ASSERT_TRUE(exec.has_value());
    // Types are spelled out so that the expected parameters hold a string, a boolean and a 64-bit
    // integer.
    EXPECT_EQ(std::get<Exec>(exec->value),
              (Exec{{std::string("check")}, {true}, {std::int64_t{-3}}}));
    auto function = read_parsed<IcingaCommandLine>(R"([["a"],false,"f",true,"Function"])");
    ASSERT_TRUE(function.has_value());
    EXPECT_EQ(std::get<IcingaFunction>(function->value).name, "f");
}

TEST(IcingaCommandLine, WrittenForms) {
    // Optionals are used so that an absent command can be written as well, which gives null.
    const std::optional<IcingaCommandLine> none;
    const std::optional<IcingaCommandLine> shell = IcingaCommandLine{std::string("a \"b\"")};
    const std::optional<IcingaCommandLine> exec =
        IcingaCommandLine{Exec{{std::string("c")}, {false}, {std::int64_t{-7}}, {std::int64_t{12}}}};
    const std::optional<IcingaCommandLine> function = IcingaCommandLine{
        IcingaFunction{{"x"}, false, "fn", true, ostrel::types::enums::object_type::IcingaObjectType::Function}};

    // As entries of a compact object the caller writes.
    std::string out;
    // The writer appends to `out` and puts in the commas itself. The caller must open the object,
    // give a key before its value and close the object before using the text.
    json::TextWriter w(out);
    w.begin_object();
    w.key("a");
    json::write(w, none);
    w.key("b");
    json::write(w, shell);
    w.key("c");
    json::write(w, exec);
    w.key("d");
    json::write(w, function);
    w.end_object();
    EXPECT_EQ(out, R"({"a":null,"b":"a \"b\"","c":["c",false,-7,12],)"
                   R"("d":{"arguments":["x"],"deprecated":false,"name":"fn","side_effect_free":true,"type":"Function"}})");

    // The text matches the compact form above because the function's fields are already in
    // alphabetical order.
    EXPECT_EQ(json::to_text(json::to_value(*function)),
              R"({"arguments":["x"],"deprecated":false,"name":"fn","side_effect_free":true,"type":"Function"})");
    // Diagnostic text names the alternative and the kind of each parameter, which plain JSON
    // leaves out.
    EXPECT_EQ(json::diagnostic(*exec), R"(Exec([String("c"), Boolean(false), Integer(-7), Integer(12)]))");
    EXPECT_EQ(json::diagnostic(*shell), R"(Shell("a \"b\""))");
}

TEST(IcingaFunction, Failures) {
    // Read directly, a function reports the exact missing key or length; inside a command line the
    // same fault would turn into the general message.
    EXPECT_EQ(parsed_failure<IcingaFunction>(R"({"arguments":[],"deprecated":true,"name":"f","side_effect_free":true})"),
              "missing field `type`");
    EXPECT_EQ(parsed_failure<IcingaFunction>(R"([[],true,"f"])"),
              "invalid length 3, expected struct IcingaFunction with 5 elements");
    EXPECT_EQ(parsed_failure<IcingaFunction>("1"), "invalid type: integer `1`, expected struct IcingaFunction");
}

}  // namespace
