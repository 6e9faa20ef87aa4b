// Metadata selections turned into URL query parameters.
#include "ostrel/types/metadata.hpp"

#include <boost/url/parse.hpp>
#include <gtest/gtest.h>

namespace {

using ostrel::types::metadata::IcingaMetadataType;
using ostrel::types::metadata::add_meta_to_url;

TEST(AddMetaToUrl, OrderRepeatsAndEmpty) {
    boost::urls::url url(*boost::urls::parse_uri("https://i/v1/objects/downtimes?x=1"));
    // An empty selection is a success that leaves the URL as it was, with no bare meta parameter
    // added.
    ASSERT_TRUE(add_meta_to_url(url, {}).has_value());
    EXPECT_EQ(url.buffer(), "https://i/v1/objects/downtimes?x=1");
    // Values are appended after x=1 in the order given, one parameter for each entry. The second
    // Location is written again, so nothing is sorted or merged.
    ASSERT_TRUE(add_meta_to_url(url, {IcingaMetadataType::Location, IcingaMetadataType::UsedBy,
                                      IcingaMetadataType::Location})
                    .has_value());
    EXPECT_EQ(url.buffer(), "https://i/v1/objects/downtimes?x=1&meta=location&meta=used_by&meta=location");
}

TEST(IcingaMetadataType, Names) {
    // These formatted names match the values written after meta= in the URL.
    EXPECT_EQ(fmt::format("{} {}", IcingaMetadataType::UsedBy, IcingaMetadataType::Location), "used_by location");
}

}  // namespace
