// Join selections turned into URL query parameters, and the form encoding of those parameters.
#include "ostrel/types/join_types.hpp"

#include <string>

#include <boost/url/parse.hpp>
#include <gtest/gtest.h>

#include "ostrel/types/metadata.hpp"
#include "ostrel/types/url_query.hpp"

namespace {

using ostrel::types::join_types::IcingaJoins;
using ostrel::types::join_types::add_joins_to_url;
using ostrel::types::join_types::host::IcingaHostJoinTypes;
using ostrel::types::join_types::service::IcingaServiceJoinTypes;
using ostrel::types::metadata::IcingaMetadataType;
using ostrel::types::metadata::add_meta_to_url;
using HostJoins = IcingaJoins<IcingaHostJoinTypes>;
using ServiceJoins = IcingaJoins<IcingaServiceJoinTypes>;

// The parse result is a view into the given text. Building a url from it makes an owned copy that
// can be modified and can outlive that text.
boost::urls::url parse(std::string_view text) {
    auto parsed = boost::urls::parse_uri_reference(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return boost::urls::url(*parsed);
}

// The buffer is a view into the local url, so the text is copied out before the url is destroyed.
std::string with_joins(std::string_view base, const HostJoins& joins) {
    auto url = parse(base);
    EXPECT_TRUE(add_joins_to_url(url, joins).has_value());
    return std::string(url.buffer());
}

TEST(FormUrlencode, KeepsUnreservedEncodesTheRest) {
    using ostrel::types::url_query::form_urlencode;
    EXPECT_EQ(form_urlencode("AZaz09*-._"), "AZaz09*-._");
    // This is form encoding rather than plain percent encoding: a space becomes + and a literal +
    // becomes %2B, so the two stay distinct. The tilde is encoded as well.
    EXPECT_EQ(form_urlencode("a b&c=d+e/f~g"), "a+b%26c%3Dd%2Be%2Ff%7Eg");
    // Encoding works byte by byte, so a two-byte UTF-8 character gives two escapes, with uppercase
    // hex digits.
    EXPECT_EQ(form_urlencode("\xC3\xA9\x01\x7F"), "%C3%A9%01%7F");
    // The explicit length keeps the embedded zero byte; a string built from the literal alone
    // would end at "a".
    EXPECT_EQ(form_urlencode(std::string("a\0b", 3)), "a%00b");
    EXPECT_EQ(form_urlencode(""), "");
}

TEST(AddJoinsToUrl, Variants) {
    struct Case {
        std::string base;
        HostJoins joins;
        std::string expected;
    };
    using Specific = HostJoins::SpecificJoins;
    // NoJoins and an empty SpecificJoins both leave the URL untouched. Otherwise parameters go
    // after an existing query and before the fragment: "h?" gains no stray &, while "h?a=b" gets
    // one. In the long case CheckPeriod has an empty field list and so adds nothing, and the
    // fields b and a keep their given order although the join types around them are sorted.
    const Case cases[] = {
        {"https://i:5665/v1/objects/hosts", HostJoins::NoJoins{}, "https://i:5665/v1/objects/hosts"},
        {"https://i:5665/v1/objects/hosts", Specific{}, "https://i:5665/v1/objects/hosts"},
        {"https://i:5665/v1/objects/hosts", HostJoins::AllJoins{}, "https://i:5665/v1/objects/hosts?all_joins=1"},
        {"https://i/v1/objects/hosts?a=b", HostJoins::AllJoins{}, "https://i/v1/objects/hosts?a=b&all_joins=1"},
        {"https://i/h?", HostJoins::AllJoins{}, "https://i/h?all_joins=1"},
        {"https://i/h#frag", HostJoins::AllJoins{}, "https://i/h?all_joins=1#frag"},
        {"https://i/h?x=1#frag", HostJoins::AllJoins{}, "https://i/h?x=1&all_joins=1#frag"},
        // full in list order (repeats kept), then partial in ascending join type order; nothing merged
        {"https://i/h",
         Specific{{IcingaHostJoinTypes::CommandEndpoint, IcingaHostJoinTypes::CheckCommand,
                   IcingaHostJoinTypes::CommandEndpoint},
                  {{IcingaHostJoinTypes::EventCommand, {"name"}},
                   {IcingaHostJoinTypes::CheckCommand, {"b", "a"}},
                   {IcingaHostJoinTypes::CheckPeriod, {}}}},
         "https://i/h?joins=command_endpoint&joins=check_command&joins=command_endpoint"
         "&joins=check_command.b&joins=check_command.a&joins=event_command.name"},
        // field names are form-encoded so they stay one value
        {"https://i/h", Specific{{}, {{IcingaHostJoinTypes::CheckCommand, {"a b", "x&y=z"}}}},
         "https://i/h?joins=check_command.a+b&joins=check_command.x%26y%3Dz"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(with_joins(c.base, c.joins), c.expected);
    }
}

TEST(AddJoinsToUrl, HostQueryWithJoinsThenMeta) {
    auto url = parse("https://icinga:5665/v1/objects/hosts");
    const HostJoins joins =
        HostJoins::SpecificJoins{{IcingaHostJoinTypes::CheckPeriod},
                                 {{IcingaHostJoinTypes::CheckCommand, {"name", "arguments"}}}};
    // Both calls append to the same url, so the order of the calls decides that the joins
    // parameters precede the meta ones. ASSERT stops the test at the first failure, before a
    // half-built URL is compared.
    ASSERT_TRUE(add_joins_to_url(url, joins).has_value());
    ASSERT_TRUE(add_meta_to_url(url, {IcingaMetadataType::UsedBy, IcingaMetadataType::Location}).has_value());
    EXPECT_EQ(url.buffer(),
              "https://icinga:5665/v1/objects/hosts?joins=check_period&joins=check_command.name"
              "&joins=check_command.arguments&meta=used_by&meta=location");
}

TEST(AddJoinsToUrl, ServiceJoinTypes) {
    auto url = parse("https://i/v1/objects/services");
    // Host is asked for both in full and by field. The full join does not absorb the partial one,
    // so joins=host and joins=host.name both appear.
    const ServiceJoins joins = ServiceJoins::SpecificJoins{
        {IcingaServiceJoinTypes::Host}, {{IcingaServiceJoinTypes::Host, {"name"}},
                                         {IcingaServiceJoinTypes::CommandEndpoint, {"zone"}}}};
    ASSERT_TRUE(add_joins_to_url(url, joins).has_value());
    EXPECT_EQ(url.buffer(), "https://i/v1/objects/services?joins=host&joins=host.name&joins=command_endpoint.zone");
    // The formatted name of a join type is the same snake_case text that the query parameters use.
    EXPECT_EQ(fmt::format("{}", IcingaServiceJoinTypes::CheckPeriod), "check_period");
    EXPECT_EQ(fmt::format("{}", IcingaHostJoinTypes::EventCommand), "event_command");
}

}  // namespace
