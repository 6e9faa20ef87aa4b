// A long reply decoded while its text is given back: the same records, the same failures and the same
// referenced values as reading the whole body, and the pages of the elements read returned to the system.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "ostrel/types/action.hpp"
#include "ostrel/types/query.hpp"
#include "ostrel/types/rest.hpp"
#include "support/resident.hpp"

namespace {

using Reply = ostrel::types::query::ResultsWrapper<ostrel::types::action::StatusResponse>;

constexpr std::size_t element_count = 60000;

/// A reply of many results, one to a line, about 6 MiB: several steps of text to give back.
std::string long_reply(std::size_t changed = element_count, const std::string& replacement = {}) {
    std::string body = "{\"results\": [\n";
    for (std::size_t i = 0; i < element_count; ++i) {
        body += i == changed ? replacement
                             : fmt::format("  {{\"code\": 200, \"status\": \"Scheduled downtime for object {:06}\"}}", i);
        body += i + 1 < element_count ? ",\n" : "\n";
    }
    body += "]}\n";
    return body;
}

struct Failing {
    const char* what;
    std::string body;
};

TEST(SpentReply, DecodesTheSameResultsAndFailuresAsTheWholeBody) {
    const ostrel::types::rest::DefaultReplyDecoder<Reply> decoder;
    const std::size_t late = element_count - 7;
    const std::string whole_reply = long_reply();
    const std::vector<Failing> cases = {
        {"a value of the wrong type late in the list", long_reply(late, R"(  {"code": "200", "status": "x"})")},
        {"a missing field late in the list", long_reply(late, R"(  {"code": 200})")},
        {"a syntax error late in the list", long_reply(late, R"(  {"code": 200 "status": "x"})")},
        {"a body cut off inside an element", whole_reply.substr(0, whole_reply.size() - 40)},
        {"a failure in the first element", long_reply(0, R"(  {"status": "x"})")},
    };
    for (const Failing& c : cases) {
        std::string spent = c.body;
        const auto whole = decoder.decode(c.body);
        const auto given = decoder.decode_spending(spent);
        ASSERT_FALSE(whole.has_value()) << c.what;
        ASSERT_FALSE(given.has_value()) << c.what;
        EXPECT_EQ(given.error().error.to_string(), whole.error().error.to_string()) << c.what;
        EXPECT_EQ(given.error().referenced_value, whole.error().referenced_value) << c.what;
    }

    std::string good = long_reply();
    const auto whole = decoder.decode(good);
    const auto given = decoder.decode_spending(good);
    ASSERT_TRUE(whole.has_value());
    ASSERT_TRUE(given.has_value());
    EXPECT_EQ(given->results.size(), element_count);
    EXPECT_TRUE(*given == *whole);
}

TEST(SpentReply, AFailureOfTheWholeReplyAfterItsElementsNamesNoValue) {
    // The value at the root held the elements given back, so it cannot be shown; the failure stays the same.
    const ostrel::types::rest::DefaultReplyDecoder<Reply> decoder;
    std::string body = long_reply();
    body.resize(body.size() - 2);
    body += ",\n\"results\": []}";
    std::string spent = body;
    const auto whole = decoder.decode(body);
    const auto given = decoder.decode_spending(spent);
    ASSERT_FALSE(whole.has_value());
    ASSERT_FALSE(given.has_value());
    EXPECT_EQ(given.error().error.to_string(), whole.error().error.to_string());
    EXPECT_EQ(whole.error().error.message(), "duplicate field `results`");
    EXPECT_TRUE(whole.error().referenced_value.has_value());
    EXPECT_FALSE(given.error().referenced_value.has_value());
}

TEST(SpentReply, ThePagesOfTheElementsReadLeaveMemory) {
    std::string body = long_reply();
    ostrel::json::GivenBack given;
    const auto read = ostrel::json::read_from_spent_text<Reply>(body, given);
    ASSERT_TRUE(read.has_value());
    ASSERT_GT(given.elements, element_count / 2);
    EXPECT_EQ(given.array, ostrel::json::PathSegment::key("results"));

    const char* const from = body.data() + given.begin;
    const char* const to = body.data() + given.end;
    ASSERT_GT(to - from, static_cast<std::ptrdiff_t>(2 * ::sysconf(_SC_PAGESIZE)));
    EXPECT_EQ(ostrel::test::resident_pages(from, to), 0U);
}

}  // namespace
