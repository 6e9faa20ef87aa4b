// Test support: reading records from parsed JSON values.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "ostrel/json/json.hpp"

namespace ostrel_test {

/// Parses `text` and reads a T from the parsed value.
template <class T>
ostrel::json::Result<T> read_parsed(const std::string& text) {
    auto content = ostrel::json::parse_content(text);
    EXPECT_TRUE(content.has_value()) << "bad test text: " << text;
    if (!content) {
        return tl::unexpected(content.error());
    }
    return ostrel::json::read_from_content<T>(*content);
}

/// The failure text of reading a T from the parsed `text`, or "ok".
template <class T>
std::string parsed_failure(const std::string& text) {
    auto r = read_parsed<T>(text);
    return r ? std::string("ok") : r.error().to_string();
}

/// Reads `text`, writes the record into a JSON value, prints it and reads that again: the two reads
/// must give the same record.
template <class T>
void expect_round_trip(const std::string& text) {
    auto first = read_parsed<T>(text);
    ASSERT_TRUE(first.has_value()) << first.error().to_string();
    const std::string written = ostrel::json::to_text(ostrel::json::to_value(*first));
    auto second = read_parsed<T>(written);
    ASSERT_TRUE(second.has_value()) << second.error().to_string() << "\n" << written;
    EXPECT_EQ(*first, *second) << written;
}

/// The keys of a written object value, in the order it holds them.
inline std::vector<std::string> keys_of(const ostrel::json::Value& v) {
    std::vector<std::string> keys;
    for (const auto& [k, e] : v.as_object()) {
        keys.push_back(k);
    }
    return keys;
}

}  // namespace ostrel_test
