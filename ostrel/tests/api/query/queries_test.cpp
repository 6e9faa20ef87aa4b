// The three object queries: accepted filter types, URLs with join and metadata pairs, the body only with a
// filter, and repeatable builds.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include <boost/url/parse.hpp>

#include "ostrel/api/query/monitoring_objects/host.hpp"
#include "ostrel/api/query/monitoring_objects/service.hpp"
#include "ostrel/api/query/runtime_objects/downtime.hpp"

namespace {

using ostrel::api::query::monitoring_objects::host::ListHosts;
using ostrel::api::query::monitoring_objects::service::ListServices;
using ostrel::api::query::runtime_objects::downtime::ListDowntimes;
using ostrel::json::Value;
using ostrel::types::enums::object_type::IcingaObjectType;
using ostrel::types::filter::IcingaFilter;
using ostrel::types::metadata::IcingaMetadataType;
using ostrel::types::rest::HttpMethod;
namespace host_joins = ostrel::types::join_types::host;
namespace service_joins = ostrel::types::join_types::service;

// The expression and its variable stay the same for each type, so the object type is all that
// differs between the filters the tests compare.
IcingaFilter filter_of(IcingaObjectType type) { return IcingaFilter{type, "match(v0, host.name)", {{"v0", "web*"}}}; }

// Folds a build result into one string, so that success and refusal fit the same table column:
// "ok" for a built record, the error's message otherwise.
template <class R>
std::string verdict(const ostrel::error::Result<R>& built) {
    return built ? std::string("ok") : built.error().message();
}

// One row: a filter type and the exact verdict() text that each of the three builders must give
// for it.
struct FilterCase {
    IcingaObjectType type;
    std::string hosts;
    std::string services;
    std::string downtimes;
};

TEST(QueryBuilders, EachQueryAcceptsOnlyItsOwnObjectType) {
    // Takes the accepted type first and the given one second: expected("Service", "Host") yields
    // "filter object type expected one of [Service] but was Host".
    const auto expected = [](std::string_view want, std::string_view got) {
        return "filter object type expected one of [" + std::string(want) + "] but was " + std::string(got);
    };
    // Host, Service and Downtime each suit one builder, so "ok" runs down the diagonal. Comment
    // suits none of the three, and its row holds refusals only.
    const std::vector<FilterCase> cases = {
        {IcingaObjectType::Host, "ok", expected("Service", "Host"), expected("Downtime", "Host")},
        {IcingaObjectType::Service, expected("Host", "Service"), "ok", expected("Downtime", "Service")},
        {IcingaObjectType::Downtime, expected("Host", "Downtime"), expected("Service", "Downtime"), "ok"},
        {IcingaObjectType::Comment, expected("Host", "Comment"), expected("Service", "Comment"),
         expected("Downtime", "Comment")},
    };
    for (const auto& c : cases) {
        const IcingaFilter f = filter_of(c.type);
        EXPECT_EQ(verdict(ListHosts::builder().filter(f).build()), c.hosts);
        EXPECT_EQ(verdict(ListServices::builder().filter(f).build()), c.services);
        EXPECT_EQ(verdict(ListDowntimes::builder().filter(f).build()), c.downtimes);
    }
    // The table compares message text; here the error is compared as a value, the list of accepted
    // types first and the given type second. The ASSERT keeps error() from being read on a
    // successful build.
    const auto mismatch = ListServices::builder().filter(filter_of(IcingaObjectType::Host)).build();
    ASSERT_FALSE(mismatch.has_value());
    EXPECT_EQ(mismatch.error(),
              (ostrel::error::Error::FilterObjectTypeMismatch{{IcingaObjectType::Service}, IcingaObjectType::Host}));
}

TEST(QueryBuilders, NothingIsRequired) {
    EXPECT_EQ(*ListHosts::builder().build(), ListHosts{});
    EXPECT_EQ(*ListServices::builder().build(), ListServices{});
    EXPECT_EQ(*ListDowntimes::builder().build(), ListDowntimes{});
    // An explicit nullopt counts the same as never calling the setter.
    EXPECT_EQ(*ListHosts::builder().filter(std::nullopt).build(), ListHosts{});
}

TEST(QueryBuilders, BuildingTwiceGivesEqualRecords) {
    // The builder is a named variable because build() is called on it twice. A build that moved
    // the filter or joins out of the builder would leave the second record unequal to the first.
    auto hosts = ListHosts::builder();
    hosts.filter(filter_of(IcingaObjectType::Host)).meta(std::vector{IcingaMetadataType::Location});
    hosts.joins(ListHosts::Joins{ListHosts::Joins::AllJoins{}});
    const auto first = hosts.build();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, *hosts.build());
    // Two builds that both lost the filter would still be equal, so the first record is also
    // checked against a freshly made filter.
    EXPECT_EQ(first->filter, filter_of(IcingaObjectType::Host));

    auto services = ListServices::builder();
    services.filter(filter_of(IcingaObjectType::Service));
    // Both builds are arguments of one comparison and may run in either order, so neither may
    // change what the other reads.
    EXPECT_EQ(*services.build(), *services.build());
    auto downtimes = ListDowntimes::builder();
    downtimes.filter(filter_of(IcingaObjectType::Downtime));
    EXPECT_EQ(*downtimes.build(), *downtimes.build());

    // A later setter call replaces the earlier value.
    services.filter(std::nullopt);
    EXPECT_EQ(services.build()->filter, std::nullopt);
}

// An invalid expression inside requires makes the constant false instead of stopping compilation,
// so it can also be asked of a query without joins. It is true only if the query has the member
// and its builder also takes joins(std::nullopt).
template <class Query>
constexpr bool has_joins = requires(Query q, decltype(Query::builder()) b) {
    q.joins;
    b.joins(std::nullopt);
};

// Downtimes have no related objects: neither their query nor its builder offers joins.
static_assert(has_joins<ListHosts> && has_joins<ListServices> && !has_joins<ListDowntimes>);

struct UrlCase {
    std::string_view base;
    std::string hosts;
};

TEST(QueryUrls, RelativeResolutionAgainstTheBasePath) {
    const ListHosts hosts = *ListHosts::builder().build();
    // Resolution replaces what follows the last slash of the base path. "/icinga" therefore loses
    // its only segment and gives "/v1/objects/hosts", while "/icinga/" keeps it and gives
    // "/icinga/v1/objects/hosts". The query and fragment of the base are dropped.
    const std::vector<UrlCase> cases = {
        {"https://localhost:5665", "https://localhost:5665/v1/objects/hosts"},
        {"https://localhost:5665/", "https://localhost:5665/v1/objects/hosts"},
        {"https://proxy.example.com/icinga", "https://proxy.example.com/v1/objects/hosts"},
        {"https://proxy.example.com/icinga/", "https://proxy.example.com/icinga/v1/objects/hosts"},
        {"https://proxy.example.com/icinga/?token=1#frag", "https://proxy.example.com/icinga/v1/objects/hosts"},
    };
    for (const auto& c : cases) {
        // The parsed base is a view into c.base, which refers to a string literal and so outlives
        // it.
        const auto base = boost::urls::parse_uri(c.base);
        ASSERT_TRUE(base.has_value());
        const auto url = hosts.url(*base);
        ASSERT_TRUE(url.has_value()) << url.error().message();
        EXPECT_EQ(url->buffer(), c.hosts) << c.base;
        // A bare "?" would count as a query too, so this also rules out an empty one left behind
        // when there are no pairs to write.
        EXPECT_FALSE(url->has_query()) << c.base;
    }
    const boost::urls::url base("https://localhost:5665/");
    EXPECT_EQ(ListServices{}.url(base)->path(), "/v1/objects/services");
    EXPECT_EQ(ListDowntimes{}.url(base)->path(), "/v1/objects/downtimes");
    // This parses as scheme "icinga" with the path "5665", not as host and port. Such a base has
    // no hierarchy to resolve against, so url() must return an error.
    const auto opaque = ListDowntimes{}.url(*boost::urls::parse_uri("icinga:5665"));
    ASSERT_FALSE(opaque.has_value());
    EXPECT_EQ(opaque.error().kind(), ostrel::error::Error::Kind::CouldNotParseUrlFragment);
}

TEST(QueryUrls, JoinsThenMetaAsFormEncodedPairs) {
    const boost::urls::url base("https://localhost:5665/");
    // A full join is written as its bare name, check_period. A partial join is written as one pair
    // for each listed field, prefixed with the join's name: check_command.name.
    ListHosts::Joins::SpecificJoins specific;
    specific.full = {host_joins::IcingaHostJoinTypes::CheckPeriod};
    specific.partial[host_joins::IcingaHostJoinTypes::CheckCommand] = {"name", "arguments & more"};
    const auto hosts = *ListHosts::builder()
                            .joins(ListHosts::Joins{specific})
                            .meta(std::vector{IcingaMetadataType::UsedBy, IcingaMetadataType::Location})
                            .build();
    // A space becomes "+" and the ampersand "%26"; left raw, the ampersand would end the pair and
    // start a new one. Full joins come before partial ones, and metadata follows in the order
    // given.
    EXPECT_EQ(hosts.url(base)->buffer(),
              "https://localhost:5665/v1/objects/hosts?joins=check_period&joins=check_command.name"
              "&joins=check_command.arguments+%26+more&meta=used_by&meta=location");

    // AllJoins is a single all_joins=1 pair rather than a list of names. An empty metadata list
    // adds no pair, just like an unset one.
    const auto services = *ListServices::builder()
                               .joins(ListServices::Joins{ListServices::Joins::AllJoins{}})
                               .meta(std::vector<IcingaMetadataType>{})
                               .build();
    EXPECT_EQ(services.url(base)->buffer(), "https://localhost:5665/v1/objects/services?all_joins=1");
    // NoJoins is a value that is set but writes nothing, so the URL has no "?" either.
    const auto no_joins = *ListServices::builder().joins(ListServices::Joins{ListServices::Joins::NoJoins{}}).build();
    EXPECT_EQ(no_joins.url(base)->buffer(), "https://localhost:5665/v1/objects/services");

    const auto downtimes = *ListDowntimes::builder().meta(std::vector{IcingaMetadataType::Location}).build();
    EXPECT_EQ(downtimes.url(base)->buffer(), "https://localhost:5665/v1/objects/downtimes?meta=location");
}

TEST(QueryBodies, GetWithoutBodyUnlessAFilterIsSet) {
    const ListHosts all = *ListHosts::builder().build();
    EXPECT_EQ(all.method(), HttpMethod::Get);
    // The result has two layers: the outer one tells whether making the body succeeded, the inner
    // one whether there is a body at all. No filter means success with an empty inner value.
    const auto none = all.request_body();
    ASSERT_TRUE(none.has_value());
    EXPECT_FALSE(none->has_value());

    const IcingaFilter f = filter_of(IcingaObjectType::Service);
    const ListServices some = *ListServices::builder().filter(f).build();
    // The query keeps reporting Get even with a body; the change to POST happens only when the
    // request is sent.
    EXPECT_EQ(some.method(), HttpMethod::Get);
    const auto body = some.request_body();
    ASSERT_TRUE(body.has_value() && body->has_value());
    // The raw string needs the delimiter j because the JSON itself contains a closing parenthesis
    // followed by a quote, which would end a plain raw string early.
    EXPECT_EQ((*body)->json, R"j({"type":"Service","filter":"match(v0, host.name)","filter_vars":{"v0":"web*"}})j");
    // The diagnostic text is a separate rendering, not the JSON indented: it says object_type
    // where the JSON says type, and it shows the kind of each variable.
    EXPECT_EQ((*body)->debug,
              "IcingaFilter {\n"
              "    object_type: Service,\n"
              "    filter: \"match(v0, host.name)\",\n"
              "    filter_vars: {\n"
              "        \"v0\": String(\n"
              "            \"web*\",\n"
              "        ),\n"
              "    },\n"
              "}");
    EXPECT_FALSE(ListDowntimes{}.request_body()->has_value());
}

}  // namespace
