// Typed object names: plain strings on the wire, bare text in text form, typed in diagnostic text.
#include "ostrel/types/names.hpp"

#include "ostrel/json/json.hpp"
#include "ostrel/wire.hpp"

#include <gtest/gtest.h>

#include <unordered_set>

namespace ostrel::types::names {
namespace {

TEST(Names, ReadAsPlainStrings) {
    EXPECT_EQ(json::read_from_text<IcingaHostName>(R"("")"), IcingaHostName(""));
    EXPECT_EQ(json::read_from_text<IcingaHostName>(R"("web\"01")")->text(), "web\"01");
    // The error position is the last character read: the one-character `5` ends at column 1, while
    // `null` below ends at column 4.
    EXPECT_EQ(json::read_from_text<IcingaHostName>("5").error().to_string(),
              "invalid type: integer `5`, expected a string at line 1 column 1");
    EXPECT_EQ(json::read_from_text<IcingaHostName>("null").error().to_string(),
              "invalid type: null, expected a string at line 1 column 4");
    // An element failure puts its zero-based index in front of the message. The bad `1` is the
    // second element, so `[1]`, and it is the seventh character of the text.
    EXPECT_EQ(json::read_from_text<std::vector<IcingaHostGroupName>>(R"(["a", 1])").error().to_string(),
              "[1]: invalid type: integer `1`, expected a string at line 1 column 7");
    // Wrapped in an optional, an empty string is still a name; only null content reads as absent.
    EXPECT_EQ(json::read_from_content<std::optional<IcingaDowntimeName>>(json::Content("")), IcingaDowntimeName(""));
    EXPECT_EQ(json::read_from_content<std::optional<IcingaDowntimeName>>(json::Content()), std::nullopt);
}

TEST(Names, EmptyStringConvention) {
    // Here the empty string does mean absent, but only the exact empty string: a single space
    // below stays a name, so nothing is trimmed.
    EXPECT_EQ(wire::deserialize_empty_string_or_parse<IcingaZoneName>(json::Content("")), std::nullopt);
    EXPECT_EQ(wire::deserialize_empty_string_or_parse<IcingaZoneName>(json::Content(" ")), IcingaZoneName(" "));
    // The name type has to be spelled out because nullopt gives the compiler nothing to deduce it
    // from.
    EXPECT_EQ(json::to_text(wire::serialize_none_as_empty_string_or_to_string<IcingaZoneName>(std::nullopt)), R"("")");
    EXPECT_EQ(json::to_text(wire::serialize_none_as_empty_string_or_to_string(std::optional(IcingaZoneName("z")))),
              R"("z")");
}

TEST(Names, TextJsonAndDiagnosticForms) {
    const IcingaHostName host("a\"b");
    const IcingaServiceName service("a\"b");
    // JSON text escapes the quote and carries no type, so a host and a service with the same text
    // are written alike. Only the diagnostic form tells them apart.
    EXPECT_EQ(json::to_text(host), R"("a\"b")");
    EXPECT_EQ(json::to_text(host), json::to_text(service));
    EXPECT_EQ(fmt::format("{}", host), "a\"b");
    EXPECT_EQ(fmt::format("{}", host), fmt::format("{}", service));
    EXPECT_EQ(json::diagnostic(host), R"(IcingaHostName("a\"b"))");
    EXPECT_EQ(json::diagnostic(service), R"(IcingaServiceName("a\"b"))");
    EXPECT_EQ(json::to_value(IcingaUserName("u")), json::Value("u"));
}

TEST(Names, CompareAndHashByText) {
    EXPECT_LT(IcingaHostName("a"), IcingaHostName("b"));
    EXPECT_EQ(IcingaHostName("a"), IcingaHostName("a"));
    // The set needs hash and equality to agree on the text: the repeated "a" collapses, so three
    // inputs leave two entries.
    std::unordered_set<IcingaHostName> set{IcingaHostName("a"), IcingaHostName("a"), IcingaHostName("b")};
    EXPECT_EQ(set.size(), 2U);
}

}  // namespace
}  // namespace ostrel::types::names
