// Reading services from query replies: the service's own keys and where their failures are reported.
#include "ostrel/types/monitoring_objects/service.hpp"

#include <string>

#include <gtest/gtest.h>

#include "ostrel/types/query.hpp"
#include "support/record_fixtures.hpp"
#include "support/reply.hpp"

namespace {

using namespace ostrel_test;
using ostrel::types::monitoring_objects::service::IcingaService;
using ServiceReply = ostrel::types::query::ResultsWrapper<ostrel::types::query::QueryResultObject<IcingaService>>;
namespace enums = ostrel::types::enums;

// Wraps the members as the attrs of a Service reply and reads the complete reply, so the paths of
// failures start at results[0].attrs.
ostrel::json::Result<ServiceReply> read_service(const Members& members) {
    return ostrel::types::query::read_reply<ServiceReply>(reply_with_attrs(object_text(members), "Service"));
}

TEST(IcingaService, AllKeysRead) {
    auto r = read_service(service_members());
    ASSERT_TRUE(r.has_value()) << r.error().to_string();
    const IcingaService& s = r->results[0].attrs;
    EXPECT_EQ(s.object_type, enums::object_type::IcingaObjectType::Service);
    EXPECT_EQ(s.display_name, "HTTP");
    // The size is asserted first because the next line indexes the list.
    ASSERT_EQ(s.groups.size(), 1U);
    EXPECT_EQ(s.groups[0].text(), "web");
    EXPECT_EQ(s.host_name.text(), "web01");
    EXPECT_EQ(s.last_hard_state, enums::service_state::IcingaServiceState::Critical);
    // Pending is a valid service state besides the usual four, so code that switches on the state
    // has to handle it.
    EXPECT_EQ(s.last_state, enums::service_state::IcingaServiceState::Pending);
    EXPECT_TRUE(s.last_state_critical.has_value());
    EXPECT_TRUE(s.last_state_ok.has_value());
    // Both keys must still be sent. An empty field comes from the value, since leaving out
    // last_state_unknown is a failure below.
    EXPECT_FALSE(s.last_state_unknown.has_value());
    EXPECT_FALSE(s.last_state_warning.has_value());
    EXPECT_EQ(s.state, enums::service_state::IcingaServiceState::Critical);
    // A service's full name joins the host name and its own name with an exclamation mark: web01
    // and http give web01!http. Its short name alone does not identify the host.
    EXPECT_EQ(s.checkable.custom_var.config_object.full_name, "web01!http");
    EXPECT_EQ(s.checkable.custom_var.config_object.name, "http");
    EXPECT_EQ(s.checkable.severity, 136U);
    // This name belongs to the result object around attrs and is separate from the service's own
    // name, which is http.
    EXPECT_EQ(r->results[0].name, "x");
}

TEST(IcingaService, Failures) {
    const std::string attrs = "results[0].attrs";
    // The state 5 fits u8 but is not a listed value, while -1 already fails as u8 and never
    // reaches that list. 1e300 is a valid f64 and fails later, when it is turned into a time.
    // severity and templates belong to lower levels, yet their absence is reported at the same
    // path as the service's own missing keys.
    const Mutation cases[] = {
        {Op::Set, "state", "5", "invalid value: 5, expected one of: 0, 1, 2, 3, 4, 99", attrs + ".state"},
        {Op::Set, "last_state", "-1", "invalid value: integer `-1`, expected u8", attrs + ".last_state"},
        {Op::Set, "host_name", "null", "invalid type: null, expected a string", attrs + ".host_name"},
        {Op::Set, "groups", "{}", "invalid type: map, expected a sequence", attrs + ".groups"},
        {Op::Set, "last_state_ok", "true", "invalid type: boolean `true`, expected f64", attrs + ".last_state_ok"},
        {Op::Set, "last_state_warning", "1e300", "timestamp was not in range", attrs + ".last_state_warning"},
        {Op::Add, "state", "2", "duplicate field `state`", attrs},
        {Op::Remove, "host_name", "", "missing field `host_name`", attrs},
        {Op::Remove, "last_state_unknown", "", "missing field `last_state_unknown`", attrs},
        {Op::Remove, "severity", "", "missing field `severity`", attrs},
        {Op::Remove, "templates", "", "missing field `templates`", attrs},
    };
    for (const auto& m : cases) {
        expect_reply_failure<ServiceReply>(reply_with_attrs(object_text(apply(service_members(), m)), "Service"),
                                           m.message, m.path, describe(m));
    }
}

TEST(IcingaService, MissingHostNameComesAfterOwnValuesAndBeforeTheCheckable) {
    const std::string attrs = "results[0].attrs";
    // This base lacks host_name in both checks below, so each one sets that failure against a
    // different second failure.
    auto without = apply(service_members(), Op::Remove, "host_name", "");
    // The checkable is read after the service's own keys have been checked, so the bad
    // acknowledgement is never reached.
    expect_reply_failure<ServiceReply>(
        reply_with_attrs(object_text(apply(without, Op::Set, "acknowledgement", "9")), "Service"),
        "missing field `host_name`", attrs, "checkable failure too");
    // Here the own value wins: state 9 fails while the members are being read, before the check
    // for missing keys.
    expect_reply_failure<ServiceReply>(
        reply_with_attrs(object_text(apply(without, Op::Set, "state", "9")), "Service"),
        "invalid value: 9, expected one of: 0, 1, 2, 3, 4, 99", attrs + ".state", "own value failure too");
}

TEST(IcingaService, NotAnObject) {
    // The array is refused as a whole, so the path ends at attrs with no element index.
    expect_reply_failure<ServiceReply>(reply_with_attrs(R"(["a"])", "Service"),
                                       "invalid type: sequence, expected struct IcingaService", "results[0].attrs",
                                       "array");
    // Null does not stand for an empty or default service; attrs must be an object.
    expect_reply_failure<ServiceReply>(reply_with_attrs("null", "Service"),
                                       "invalid type: null, expected struct IcingaService", "results[0].attrs", "null");
}

}  // namespace
