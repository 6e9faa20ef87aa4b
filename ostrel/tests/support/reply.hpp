// Test support: wrapping fixture objects into query replies and reading them.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "ostrel/types/query.hpp"
#include "support/record_fixture.hpp"

namespace ostrel_test {

/// A query reply holding one result whose "attrs" is `attrs`.
inline std::string reply_with_attrs(const std::string& attrs, const std::string& type) {
    return R"({"results":[{"attrs":)" + attrs + R"(,"joins":{},"meta":{},"name":"x","type":")" + type + R"("}]})";
}

/// Reads `body` as a reply of type Reply and checks that it fails with `message` (without position) at
/// `path` (the path text, "." when empty).
template <class Reply>
void expect_reply_failure(const std::string& body, const std::string& message, const std::string& path,
                          const std::string& context) {
    auto r = ostrel::types::query::read_reply<Reply>(body);
    ASSERT_FALSE(r.has_value()) << context;
    EXPECT_EQ(r.error().message(), message) << context;
    EXPECT_EQ(r.error().path().to_string(), path) << context;
    EXPECT_TRUE(r.error().position().has_value()) << context;
}

}  // namespace ostrel_test
