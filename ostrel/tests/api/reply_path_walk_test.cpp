// The reply decoder of the query and action replies: the failure it reports and the walk of its path through
// the body for the diagnostic record.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ostrel/types/action.hpp"
#include "ostrel/types/query.hpp"
#include "ostrel/types/rest.hpp"

namespace {

using ostrel::json::Path;
using ostrel::json::PathSegment;
using ostrel::types::rest::referenced_value;

// A body, a path into it and the JSON text found there. An empty expected value means that the
// walk ended nowhere or that the body could not be parsed.
struct WalkCase {
    std::string body;
    std::vector<PathSegment> path;
    std::optional<std::string> expected;
};

TEST(ReplyPathWalk, FollowsIndexesIntoArraysAndKeysIntoObjectsOnly) {
    // The field "a" holds a number, an array and a string in turn, so a walk that picks the wrong
    // entry gives a visibly different text.
    const std::string three = R"({"results":[{"a":1},{"a":[true,null]},{"a":"x"}],"z":{}})";
    // An empty path returns the whole body in compact form with sorted keys, so the spaced second
    // row comes back as {"a":2,"b":1}. Strings keep their quotes. An index does not apply to an
    // object, and the key "0" is not converted into an array index. Unknown and variant segments
    // match nothing, and a truncated body gives nothing even where its path looks reachable.
    const std::vector<WalkCase> cases = {
        {three, {}, three},
        {" {\"b\" : 1 , \"a\":2}", {}, R"({"a":2,"b":1})"},
        {three, {PathSegment::key("results"), PathSegment::index(1), PathSegment::key("a")}, "[true,null]"},
        {three, {PathSegment::key("results"), PathSegment::index(2), PathSegment::key("a")}, R"("x")"},
        {three, {PathSegment::key("results"), PathSegment::index(5)}, std::nullopt},
        {three, {PathSegment::key("missing")}, std::nullopt},
        {three, {PathSegment::index(0)}, std::nullopt},
        {three, {PathSegment::key("results"), PathSegment::key("0")}, std::nullopt},
        {three, {PathSegment::key("results"), PathSegment::unknown()}, std::nullopt},
        {three, {PathSegment::key("z"), PathSegment::variant("Host")}, std::nullopt},
        {"<html>404</html>", {}, std::nullopt},
        {R"({"results":[1,2)", {PathSegment::key("results")}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(referenced_value(c.body, Path(c.path)), c.expected) << c.body << " at " << Path(c.path).to_string();
    }
}

TEST(ReplyPathWalk, StatusReplyFailureCarriesPathAndReferencedValue) {
    using Reply = ostrel::types::query::ResultsWrapper<ostrel::types::action::StatusResponse>;
    const ostrel::types::rest::DefaultReplyDecoder<Reply> decoder;
    const auto failed = decoder.decode(R"({"results":[{"code":200}]})");
    ASSERT_FALSE(failed.has_value());
    // The absence is noticed at the closing brace of the entry, the 24th character. The path stops
    // at results[0] because the field itself does not exist, so the referenced value is the whole
    // entry.
    EXPECT_EQ(failed.error().error.to_string(), "results[0]: missing field `status` at line 1 column 24");
    EXPECT_EQ(failed.error().referenced_value, R"({"code":200})");

    const auto not_json = decoder.decode("Unauthorized");
    ASSERT_FALSE(not_json.has_value());
    // A failure at the root prints its path as "."; text that is not JSON cannot be walked, hence
    // no referenced value.
    EXPECT_EQ(not_json.error().error.path().to_string(), ".");
    EXPECT_FALSE(not_json.error().referenced_value.has_value());

    // Text after the complete JSON value is tolerated, and the integer 409 is read into a
    // floating-point code.
    const auto ok = decoder.decode(R"({"results":[{"code":409,"status":"No problem"}]} trailing)");
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->results.at(0).code, 409.0);
}

}  // namespace
