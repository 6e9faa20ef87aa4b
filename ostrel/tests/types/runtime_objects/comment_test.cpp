// Comments read from event content and written back into JSON values.
#include "ostrel/types/runtime_objects/comment.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/content.hpp"
#include "support/record_fixtures.hpp"

namespace {

using namespace ostrel_test;
using ostrel::types::runtime_objects::comment::IcingaComment;
namespace enums = ostrel::types::enums;
namespace json = ostrel::json;

// A failed read is recorded without stopping the test, and a default comment is returned so that
// the caller still has an object to look at. The error is only asked for when there is no value.
IcingaComment read_ok(const Members& members) {
    auto r = read_parsed<IcingaComment>(object_text(members));
    EXPECT_TRUE(r.has_value()) << object_text(members) << ": " << (r ? "" : r.error().to_string());
    return r ? *r : IcingaComment{};
}

TEST(IcingaComment, AllKeysRead) {
    const IcingaComment c = read_ok(comment_members());
    EXPECT_EQ(c.object_type, enums::object_type::IcingaObjectType::Comment);
    EXPECT_EQ(c.host_name.text(), "web01");
    EXPECT_EQ(c.service_name->text(), "http");
    EXPECT_TRUE(c.entry_time.has_value());
    // The wire form of this variant is the number 4, as the written value further down shows.
    EXPECT_EQ(c.entry_type, enums::comment_type::IcingaCommentType::CommentAcknowledgement);
    EXPECT_EQ(c.author, "icingaadmin");
    EXPECT_EQ(c.text, "looking into it");
    // Comparing with true checks presence and value in one step: an absent flag would not be
    // equal.
    EXPECT_EQ(c.persistent, true);
    // The key is there, since removing it is a failure in the table below, yet it reads as absent.
    // An absent expiry is written back as 0.0.
    EXPECT_FALSE(c.expire_time.has_value());
    EXPECT_EQ(c.legacy_id, 17U);
    EXPECT_EQ(c.config_object.full_name, "web01!http");
    EXPECT_EQ(c.config_object.zone->text(), "master");
}

TEST(IcingaComment, AbsentValues) {
    // An empty string and null both mean that there is no service. The sparse comment below adds
    // the third way, leaving the key out.
    for (const char* value : {R"("")", "null"}) {
        EXPECT_FALSE(read_ok(apply(comment_members(), Op::Set, "service_name", value)).service_name.has_value());
    }
    Members sparse = comment_members();
    for (const char* key : {"service_name", "entry_type", "persistent", "active", "paused", "ha_mode",
                            "original_attributes"}) {
        sparse = apply(sparse, Op::Remove, key, "");
    }
    // These two are set to their empty values instead of being removed, to show that version 0 and
    // an empty zone come back out as `0.0` and an empty string.
    sparse = apply(apply(sparse, Op::Set, "version", "0"), Op::Set, "zone", R"("")");
    const IcingaComment c = read_ok(sparse);
    // These are presence checks. A `persistent` that was read as false would still fail here,
    // because the optional would hold a value.
    EXPECT_FALSE(c.service_name || c.entry_type || c.persistent);
    const json::Value v = json::to_value(c);
    // How an absent value is written depends on the field: names go out as an empty string, times
    // as `0.0`, and the fields in the loop below as null.
    EXPECT_EQ(json::to_text(*v.find("service_name")), R"("")");
    EXPECT_EQ(json::to_text(*v.find("expire_time")), "0.0");
    EXPECT_EQ(json::to_text(*v.find("version")), "0.0");
    EXPECT_EQ(json::to_text(*v.find("zone")), R"("")");
    for (const char* key : {"entry_type", "persistent", "active", "paused", "ha_mode", "original_attributes"}) {
        // Absent fields must still be written as keys, with null as their value. The check is
        // fatal because the next line dereferences the pointer.
        ASSERT_NE(v.find(key), nullptr) << key;
        EXPECT_TRUE(v.find(key)->is_null()) << key;
    }
    EXPECT_EQ(read_ok(apply(comment_members(), Op::Set, "entry_type", "null")).entry_type, std::nullopt);
    // The type is stored as it was sent; reading a comment does not insist on `Comment`.
    EXPECT_EQ(read_ok(apply(comment_members(), Op::Set, "type", R"("Downtime")")).object_type,
              enums::object_type::IcingaObjectType::Downtime);
}

TEST(IcingaComment, Failures) {
    // The last column, the path, stays empty because the loop compares messages only. Whole
    // numbers must be written as integers, so `1.0` is refused for `legacy_id`. Adding a key that
    // is already there is a duplicate for the comment's own `author` as well as for the shared
    // `zone`, even though an empty zone is valid on its own.
    const Mutation cases[] = {
        {Op::Remove, "type", "", "missing field `type`", ""},
        {Op::Remove, "host_name", "", "missing field `host_name`", ""},
        {Op::Remove, "entry_time", "", "missing field `entry_time`", ""},
        {Op::Remove, "expire_time", "", "missing field `expire_time`", ""},
        {Op::Remove, "legacy_id", "", "missing field `legacy_id`", ""},
        {Op::Remove, "__name", "", "missing field `__name`", ""},
        {Op::Set, "entry_time", "null", "invalid type: null, expected f64", ""},
        {Op::Set, "entry_type", "0", "invalid value: 0, expected 1 or 4", ""},
        {Op::Set, "legacy_id", "-1", "invalid value: integer `-1`, expected u64", ""},
        {Op::Set, "legacy_id", "1.0", "invalid type: floating point `1.0`, expected u64", ""},
        {Op::Set, "persistent", R"("yes")", "invalid type: string \"yes\", expected a boolean", ""},
        {Op::Set, "service_name", "5", "invalid type: integer `5`, expected a string", ""},
        {Op::Set, "text", "null", "invalid type: null, expected a string", ""},
        {Op::Add, "author", R"("icingaadmin")", "duplicate field `author`", ""},
        {Op::Add, "zone", R"("")", "duplicate field `zone`", ""},
    };
    for (const auto& m : cases) {
        EXPECT_EQ(parsed_failure<IcingaComment>(object_text(apply(comment_members(), m))), m.message)
            << describe(m);
    }
    // A comment has no array form, unlike the action statuses and metadata in query replies.
    EXPECT_EQ(parsed_failure<IcingaComment>("[]"), "invalid type: sequence, expected struct IcingaComment");
    // Own keys come first: a missing own key is named before any configuration-object failure.
    auto both = apply(apply(comment_members(), Op::Remove, "author", ""), Op::Remove, "__name", "");
    EXPECT_EQ(parsed_failure<IcingaComment>(object_text(both)), "missing field `author`");
}

TEST(IcingaComment, WrittenValueAndRoundTrip) {
    const json::Value v = json::to_value(read_ok(comment_members()));
    // The whole key list is compared, so a field added to the comment or to its configuration
    // object has to be added here too. It is in byte order, which puts `__name` ahead of the
    // lowercase letters.
    EXPECT_EQ(keys_of(v), (std::vector<std::string>{"__name", "active", "author", "entry_time", "entry_type",
                                                    "expire_time", "ha_mode", "host_name", "legacy_id", "name",
                                                    "original_attributes", "package", "paused", "persistent",
                                                    "service_name", "source_location", "templates", "text", "type",
                                                    "version", "zone"}));
    EXPECT_EQ(json::to_text(*v.find("source_location")),
              R"({"first_column":1,"first_line":3,"last_column":2,"last_line":9,"path":"/etc/icinga2/conf.d/hosts.conf"})");
    // Enumerations are written back as their numbers, not as names.
    EXPECT_EQ(json::to_text(*v.find("entry_type")), "4");
    EXPECT_EQ(json::to_text(*v.find("ha_mode")), "1");
    EXPECT_EQ(json::to_text(*v.find("entry_time")), "1700000000.5");
    expect_round_trip<IcingaComment>(object_text(comment_members()));
    // Without a service the written form holds an empty string where the input had no key, and
    // this must read back as absent.
    expect_round_trip<IcingaComment>(object_text(apply(comment_members(), Op::Remove, "service_name", "")));
}

}  // namespace
