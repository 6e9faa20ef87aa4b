// Writing the request filter as a whole body and merged into an action body.
#include "ostrel/types/filter.hpp"

#include <string>

#include <gtest/gtest.h>

namespace {

using ostrel::types::enums::object_type::IcingaObjectType;
using ostrel::types::filter::IcingaFilter;
using ostrel::types::filter::to_body;
using ostrel::types::filter::write_entries;
namespace json = ostrel::json;

// The three entries are written in a fixed order, and none is dropped when empty: an empty filter
// becomes "" and an empty map becomes {}.
TEST(IcingaFilter, WholeBody) {
    EXPECT_EQ(to_body({IcingaObjectType::Host, "host.state != 0", {}}),
              R"({"type":"Host","filter":"host.state != 0","filter_vars":{}})");
    EXPECT_EQ(to_body({IcingaObjectType::Service, "", {}}), R"({"type":"Service","filter":"","filter_vars":{}})");

    json::Value::Object vars;
    // The names go in from v10 down to v0, so the expected text shows that neither insertion order
    // nor numeric order counts. Keys sort by bytes, which puts v10 between v1 and v2.
    for (int i = 10; i >= 0; --i) {
        vars.insert_or_assign("v" + std::to_string(i), json::Value(i));
    }
    json::Value::Array states;
    states.emplace_back(0);
    states.emplace_back(2);
    vars.insert_or_assign("states", json::Value(std::move(states)));
    json::Value::Object nested;
    nested.insert_or_assign("z", json::Value(1.5));
    nested.insert_or_assign("a", json::Value());
    vars.insert_or_assign("nested", json::Value(std::move(nested)));
    // In the filter text, a backslash and a quote each gain a backslash: a\b is written as a\\b,
    // and \" as \\\".
    EXPECT_EQ(to_body({IcingaObjectType::Downtime, R"(match(v0, "a\b") && x == "\"")", vars}),
              R"({"type":"Downtime","filter":"match(v0, \"a\\b\") && x == \"\\\"\"","filter_vars":)"
              R"({"nested":{"a":null,"z":1.5},"states":[0,2],"v0":0,"v1":1,"v10":10,"v2":2,"v3":3,"v4":4,)"
              R"("v5":5,"v6":6,"v7":7,"v8":8,"v9":9}})");
}

TEST(IcingaFilter, MergedIntoAnActionBodyGivesTheSameEntries) {
    IcingaFilter filter{IcingaObjectType::Service, "match(v0, service.name)", {}};
    filter.filter_vars.insert_or_assign("v0", json::Value("web*"));
    std::string body;
    json::TextWriter w(body);
    w.begin_object();
    w.key("author");
    w.string("me");
    // write_entries adds no braces of its own, so the caller must have begun an object and must
    // end it afterwards.
    write_entries(w, filter);
    w.end_object();
    const std::string whole = to_body(filter);
    // Dropping the first character of the whole body removes its opening brace; the rest must
    // follow the author entry unchanged.
    EXPECT_EQ(body, R"({"author":"me",)" + whole.substr(1));
    // The x delimiter is needed because the text holds )" after service.name, which would end a
    // plain raw string early.
    EXPECT_EQ(whole, R"x({"type":"Service","filter":"match(v0, service.name)","filter_vars":{"v0":"web*"}})x");
}

TEST(IcingaFilter, CopiesAreDeepAndDiagnosticTextNamesTheFields) {
    IcingaFilter a{IcingaObjectType::Host, "x", {}};
    json::Value::Array one;
    one.emplace_back(1);
    a.filter_vars.insert_or_assign("v", json::Value(std::move(one)));
    IcingaFilter b = a;
    // Growing the array in b to [1,2] must leave a writing [1], so a copy may not share nested
    // arrays.
    b.filter_vars.at("v").as_array().emplace_back(2);
    EXPECT_EQ(to_body(a), R"({"type":"Host","filter":"x","filter_vars":{"v":[1]}})");
    EXPECT_TRUE(json::diagnostic(a).starts_with("IcingaFilter { object_type: Host, filter: \"x\", filter_vars: "))
        << json::diagnostic(a);
}

}  // namespace
