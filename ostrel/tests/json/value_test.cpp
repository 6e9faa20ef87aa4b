// Generic values and lists as the readers build them: key order and repeated keys at every depth, the
// object's map operations, and lists read after a failed read.
#include "ostrel/json/json.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel::json {
namespace {

TEST(GenericValue, NestedObjectsAreSortedAndKeepTheLastOfEachKeyAtEveryDepth) {
    struct Case {
        std::string text;
        std::string written;
    };
    const std::vector<Case> cases = {
        {R"({"z":{"b":[1,{"y":1,"x":2,"y":3}],"a":0},"a":[[],{}],"m":1,"a":5})",
         R"({"a":5,"m":1,"z":{"a":0,"b":[1,{"x":2,"y":3}]}})"},
        {R"([{"b":{"d":1,"c":2},"a":[{"k":1,"k":2}]},{"b":1,"b":{"x":[]}}])",
         R"([{"a":[{"k":2}],"b":{"c":2,"d":1}},{"b":{"x":[]}}])"},
        {R"({"c":1,"b":2,"a":3,"b":4,"c":5,"a":6})", R"({"a":6,"b":4,"c":5})"},
        {R"({"":1,"\u0000":2," ":3})", R"({"":1,"\u0000":2," ":3})"},
        {R"([[[{"a":[[1],[2,{"q":[]}]]}]],[]])", R"([[[{"a":[[1],[2,{"q":[]}]]}]],[]])"},
    };
    for (const Case& c : cases) {
        auto v = parse_value(c.text);
        ASSERT_TRUE(v) << c.text;
        EXPECT_EQ(to_text(*v), c.written) << c.text;
        // Building the same value from buffered content gives an equal value.
        auto content = parse_content(c.text);
        ASSERT_TRUE(content) << c.text;
        EXPECT_EQ(content->to_value(), *v) << c.text;
    }
}

TEST(GenericValue, AnObjectReadAsAMapIsTheObjectParsedAsAValue) {
    // A record's map member and a parsed value are built by different entry points: both give the same
    // object, or fail with the same message at the same place.
    const std::vector<std::string> texts = {
        R"({"b":1,"a":{"c":[true,null,-2,0.5,"x"]},"b":"\u00e9"})",
        R"( {"a" : {} , "b" : [ ] } )",
        R"({"a":1,"b":tru})",
        R"({"a":1,"b":{"c":[1,}]}})",
        R"({"a":"\q"})",
        R"({"a":1,})",
        R"({"a":1)",
        R"({"a")",
    };
    for (const std::string& text : texts) {
        auto as_map = read_from_text<Value::Object>(text);
        auto as_value = parse_value(text);
        ASSERT_EQ(bool(as_map), bool(as_value)) << text;
        if (as_map) {
            EXPECT_EQ(Value(*as_map), *as_value) << text;
        } else {
            EXPECT_EQ(as_map.error().to_string(), as_value.error().to_string()) << text;
        }
    }
}

TEST(GenericValue, ObjectsOfAnySizeAreSortedStably) {
    // Keys written in descending order with every key twice: small objects are sorted in place, large
    // ones otherwise; either way the last of each key wins.
    for (int keys : {2, 16, 17, 40}) {
        std::string text = "{";
        std::string written = "{";
        for (int round = 0; round < 2; ++round) {
            for (int k = keys - 1; k >= 0; --k) {
                text += (text.size() > 1 ? "," : "") + ("\"k" + std::to_string(100 + k) + "\":") +
                        std::to_string(round * 1000 + k);
            }
        }
        for (int k = 0; k < keys; ++k) {
            written += (k > 0 ? "," : "") + ("\"k" + std::to_string(100 + k) + "\":") + std::to_string(1000 + k);
        }
        text += "}";
        written += "}";
        auto v = parse_value(text);
        ASSERT_TRUE(v) << text;
        EXPECT_EQ(to_text(*v), written) << text;
    }
}

TEST(GenericValue, AFailedReadLeavesNothingBehindForTheNextOne) {
    // Failures deep inside objects and arrays, then a clean read on the same thread.
    for (const char* broken : {R"({"a":{"b":[1,2,{"c":tru}]}})", R"([{"a":1},{"b":[{"c":1},)", R"({"a":[1,2)"}) {
        EXPECT_FALSE(parse_value(broken)) << broken;
    }
    auto v = parse_value(R"({"x":[{"y":1}],"w":2})");
    ASSERT_TRUE(v);
    EXPECT_EQ(to_text(*v), R"({"w":2,"x":[{"y":1}]})");

    using Lists = std::vector<std::vector<std::string>>;
    EXPECT_FALSE(read_from_text<Lists>(R"([["a","b"],["c",1]])"));
    auto lists = read_from_text<Lists>(R"([["d"],[],["e","f","g"]])");
    ASSERT_TRUE(lists);
    EXPECT_EQ(*lists, (Lists{{"d"}, {}, {"e", "f", "g"}}));
}

TEST(GenericValue, ObjectOperationsKeepKeysSortedAndUnique) {
    Value::Object o{{"b", Value(1)}, {"a", Value(2)}, {"b", Value(3)}};
    ASSERT_EQ(o.size(), 2U);
    EXPECT_EQ(o.begin()->first, "a");
    EXPECT_EQ(o.at("b"), Value(3));

    EXPECT_FALSE(o.emplace("a", Value(9)).second);
    EXPECT_EQ(o.at("a"), Value(2));
    EXPECT_FALSE(o.insert_or_assign("a", Value(9)).second);
    EXPECT_EQ(o.at("a"), Value(9));
    EXPECT_TRUE(o.try_emplace("0").second);
    o["c"] = Value("x");
    o["aa"] = Value(true);
    EXPECT_EQ(to_text(Value(o)), R"({"0":null,"a":9,"aa":true,"b":3,"c":"x"})");

    EXPECT_EQ(o.erase("aa"), 1U);
    EXPECT_EQ(o.erase("zz"), 0U);
    EXPECT_TRUE(o.contains("c"));
    EXPECT_EQ(o.count("aa"), 0U);
    EXPECT_EQ(o.find("missing"), o.end());
    EXPECT_THROW((void)o.at("missing"), std::out_of_range);
    EXPECT_EQ(to_text(Value(o)), R"({"0":null,"a":9,"b":3,"c":"x"})");
}

TEST(GenericValue, ListCapacityFollowsTheTextButStaysBounded) {
    struct Small {
        char bytes[16];
    };
    struct Big {
        char bytes[1024];
    };
    // 10 elements took 1000 bytes and 9000 are left: about 90 more, plus a sixteenth for slack.
    EXPECT_EQ(form::list_detail::estimated_capacity<Small>(10, 1000, 9000), 10U + 90U + 5U);
    // A tiny first element before a long text: no more records than twice the bytes left could need.
    EXPECT_EQ(form::list_detail::estimated_capacity<Big>(1, 2, 1'000'000), 1U + 2U * 1'000'000U / 1024U + 1U);
    // Nearly at the end: it still grows by half, so that growth stays geometric.
    EXPECT_EQ(form::list_detail::estimated_capacity<Small>(100, 10'000, 10), 100U + 51U);
}

}  // namespace
}  // namespace ostrel::json
