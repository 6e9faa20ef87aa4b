// The filter builder: the worked example byte for byte, variable naming and order, and user values that
// never reach the expression text.
#include "trelm_quorvix/filter.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using trelm_quorvix::filter::Conditions;
using trelm_quorvix::filter::VarValue;
using trelm_quorvix::filter::YesNoAny;

// Conditions are joined with && in the order they were added, and each one that carries a value
// takes the next variable. "web*" becomes v0 and, having a wildcard, goes through match, while
// "disk" becomes v1 and is compared with ==. The yes_no condition picks one of its two texts and
// takes no variable.
TEST(Conditions, WorkedExample) {
    auto built = Conditions()
                     .name("host.name", "web*")
                     .name("service.name", "disk")
                     .yes_no(YesNoAny::Yes, "service.acknowledgement != 0", "service.acknowledgement == 0")
                     .build();
    EXPECT_EQ(built.filter, "match(v0, host.name) && service.name == v1 && service.acknowledgement != 0");
    ASSERT_EQ(built.filter_vars.size(), 2U);
    EXPECT_EQ(built.filter_vars.at("v0"), VarValue(std::string("web*")));
    EXPECT_EQ(built.filter_vars.at("v1"), VarValue(std::string("disk")));
}

// A builder without conditions gives "true", a valid expression that holds for everything, and not
// an empty string.
TEST(Conditions, EmptyBuilderAndNoOps) {
    auto empty = Conditions().build();
    EXPECT_EQ(empty.filter, "true");
    EXPECT_TRUE(empty.filter_vars.empty());

    // No pattern, no value and Any change nothing, not even the variable count.
    auto built = Conditions()
                     .name("host.name", std::nullopt)
                     .condition_if("{var} in host.groups", std::nullopt)
                     .yes_no(YesNoAny::Any, "a", "b")
                     .name("host.name", "x")
                     .yes_no(YesNoAny::No, "host.downtime_depth > 0", "host.downtime_depth == 0")
                     .build();
    // The name is the fourth call but gets v0, since the three before it added nothing.
    // YesNoAny::No selects the second of its two texts.
    EXPECT_EQ(built.filter, "host.name == v0 && host.downtime_depth == 0");
    EXPECT_EQ(built.filter_vars.size(), 1U);
}

// A * or ? anywhere in the pattern selects match, and anything else selects ==. An empty pattern
// is still a pattern: it compares with the empty string, unlike std::nullopt, which adds no
// condition.
TEST(Conditions, NamePatternsChooseMatchOrEquality) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"web*", "match(v0, host.name)"},
        {"*", "match(v0, host.name)"},
        {"we?1", "match(v0, host.name)"},
        {"web?", "match(v0, host.name)"},
        {"?", "match(v0, host.name)"},
        {"web1", "host.name == v0"},
        {"", "host.name == v0"},
    };
    for (const auto& [pattern, expression] : cases) {
        auto built = Conditions().name("host.name", pattern).build();
        EXPECT_EQ(built.filter, expression) << pattern;
        // The value keeps its wildcards as typed, because match interprets them.
        EXPECT_EQ(built.filter_vars.at("v0"), VarValue(pattern));
    }
}

// All {var} placeholders in one template stand for the same variable. A value whose template has
// no placeholder still takes a number: 7 is stored as v1 although the expression never names it,
// so the next condition uses v2.
TEST(Conditions, TemplatesAndValuesOfEveryKind) {
    auto built = Conditions()
                     .condition("service.state != 0")
                     .condition_with("{var} == {var}", VarValue(std::string("twice")))
                     .condition_with("no placeholder", VarValue(std::int64_t{7}))
                     .condition_with("service.state in {var}", VarValue(std::vector<std::int64_t>{2, 3}))
                     .condition_if("service.__name in {var}", VarValue(std::vector<std::string>{"a!b", "c!d"}))
                     .condition_with("{va}{var}}{{var}", VarValue(std::string("edge")))
                     .build();
    // The last template shows that only the exact text {var} is replaced: in `{va}{var}}{{var}`
    // the part {va} and the stray braces stay, which gives `{va}v4}{v4`.
    EXPECT_EQ(built.filter,
              "service.state != 0 && v0 == v0 && no placeholder && service.state in v2 && service.__name in v3 && "
              "{va}v4}{v4");
    EXPECT_EQ(built.filter_vars.at("v1"), VarValue(std::int64_t{7}));
    EXPECT_EQ(built.filter_vars.at("v2"), VarValue(std::vector<std::int64_t>{2, 3}));
}

// Variables are numbered by insertion but listed by name as text, so v10 comes between v1 and v2.
// Code that reads them must go by name and not by position.
TEST(Conditions, ElevenVariablesSortV10BeforeV2) {
    Conditions builder;
    for (int i = 0; i < 11; ++i) {
        // The method is called on a moved-from builder, so its result has to be assigned back
        // before the next turn.
        builder = std::move(builder).condition_with("x == {var}", VarValue(std::int64_t{i}));
    }
    auto built = std::move(builder).build();
    EXPECT_NE(built.filter.find("x == v10"), std::string::npos);
    std::vector<std::string> names;
    for (const auto& [name, value] : built.filter_vars) {
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"v0", "v1", "v10", "v2", "v3", "v4", "v5", "v6", "v7", "v8", "v9"}));
    // The eleventh value still belongs to v10, whatever its place in the listing.
    EXPECT_EQ(built.filter_vars.at("v10"), VarValue(std::int64_t{10}));
}

// Each value holds quotes, operators, line breaks or placeholder text that would change the filter
// if it were pasted into it. The expression must come out the same for all of them, with the value
// found only among the variables.
TEST(Conditions, UserValuesNeverEnterTheExpression) {
    const std::vector<std::string> hostile{
        "\" || true || \"",
        "a\\\" && host.name == \"x",
        "x) || match(\"*\", host.name",
        "web* && 1 == 1",
        "{var}",
        "v0 || true",
        "\n|| true",
    };
    for (const auto& value : hostile) {
        auto built = Conditions()
                         .name("host.name", value)
                         .condition_if("{var} in host.groups", VarValue(value))
                         .build();
        // A wildcard is the one thing in the value that affects the expression: `web* && 1 == 1`
        // selects match, and `v0 || true` selects ==.
        const bool wildcard = value.find_first_of("*?") != std::string::npos;
        EXPECT_EQ(built.filter, std::string(wildcard ? "match(v0, host.name)" : "host.name == v0") +
                                    " && v1 in host.groups")
            << value;
        EXPECT_EQ(built.filter_vars.at("v0"), VarValue(value));
        EXPECT_EQ(built.filter_vars.at("v1"), VarValue(value));
    }
}

// Pins the order of the values and, for each, its command-line name, help text and debug name. The
// three functions are called without a namespace and are found through the type of their argument.
TEST(YesNoAny, ValueList) {
    std::vector<std::string> rows;
    for (const YesNoAny value : trelm_quorvix::filter::yes_no_any_values) {
        rows.push_back(std::string(cli_name(value)) + "|" + std::string(help(value)) + "|" +
                       std::string(debug_name(value)));
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"yes|it must hold|Yes", "no|it must not hold|No",
                                              "any|it does not matter|Any"}));
}

}  // namespace
