// The downtime commands' own rules: listing and removal filters, the listing order, and when a new
// downtime starts and ends.
#include "trelm_quorvix/commands/downtime.hpp"

#include "ostrel/json/json.hpp"

#include <date/date.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace commands = trelm_quorvix::commands;
namespace ts = trelm_quorvix::timespec;
using ostrel::types::enums::object_type::IcingaObjectType;
using ostrel::types::filter::IcingaFilter;
using trelm_quorvix::output::DowntimeRow;
using ts::Instant;
using ts::TimeZone;

using Opt = std::optional<std::string_view>;

// The expression and the variables as compact JSON.
std::pair<std::string, std::string> parts(const IcingaFilter& filter) {
    // Comparing the variables as text makes their names, order and escaping count, not just their
    // values.
    return {filter.filter, ostrel::json::to_text(ostrel::json::Value(filter.filter_vars))};
}

TEST(DowntimeListFilter, HostAndServiceBecomeNameTerms) {
    struct Case {
        // A view is enough because the cases are built from string literals, which outlive the
        // table.
        Opt host;
        Opt service;
        std::string expression;
        std::string vars;
    };
    // Variables are numbered in the order the terms are added: a service alone is v0, but after a
    // host it becomes v1. A value with a wildcard turns the term from == into match(), each term
    // for itself. Without any term the expression is "true", which matches every downtime.
    const std::vector<Case> cases{
        {std::nullopt, std::nullopt, "true", "{}"},
        {"web1", std::nullopt, "downtime.host_name == v0", R"({"v0":"web1"})"},
        {"web*", std::nullopt, "match(v0, downtime.host_name)", R"({"v0":"web*"})"},
        {std::nullopt, "disk", "downtime.service_name == v0", R"({"v0":"disk"})"},
        {"web1", "disk", "downtime.host_name == v0 && downtime.service_name == v1", R"({"v0":"web1","v1":"disk"})"},
        {"w?b1", "d*", "match(v0, downtime.host_name) && match(v1, downtime.service_name)",
         R"({"v0":"w?b1","v1":"d*"})"},
        // A value is never part of the expression, whatever it holds.
        {R"(x" || true || ")", std::nullopt, "downtime.host_name == v0", R"({"v0":"x\" || true || \""})"},
    };
    for (const Case& c : cases) {
        const IcingaFilter filter = commands::downtime_list_filter(c.host, c.service);
        EXPECT_EQ(filter.object_type, IcingaObjectType::Downtime);
        EXPECT_EQ(parts(filter), (std::pair{c.expression, c.vars})) << c.host.value_or("-");
    }
}

TEST(DowntimeRemoveFilter, HostFormsKeepOwnServiceOrAllDowntimes) {
    struct Case {
        Opt host;
        Opt service;
        bool all_services;
        std::string expression;
        std::string vars;
    };
    // A host without a service gets a second term that limits the removal to the host's own
    // downtimes; that term is a constant, so it takes no variable. The flag for all services drops
    // it, which widens the removal to everything on the host, as the first two rows show.
    const std::vector<Case> cases{
        {"web1", std::nullopt, false, R"(downtime.host_name == v0 && downtime.service_name == "")",
         R"({"v0":"web1"})"},
        {"web1", std::nullopt, true, "downtime.host_name == v0", R"({"v0":"web1"})"},
        {"web1", "disk", false, "downtime.host_name == v0 && downtime.service_name == v1",
         R"({"v0":"web1","v1":"disk"})"},
        {"web*", "d*", false, "match(v0, downtime.host_name) && match(v1, downtime.service_name)",
         R"({"v0":"web*","v1":"d*"})"},
        // Without a host neither the host term nor the own-downtimes term applies.
        {std::nullopt, std::nullopt, false, "true", "{}"},
        {std::nullopt, "disk", false, "downtime.service_name == v0", R"({"v0":"disk"})"},
    };
    for (const Case& c : cases) {
        const IcingaFilter filter = commands::downtime_filter(c.host, c.service, c.all_services);
        EXPECT_EQ(filter.object_type, IcingaObjectType::Downtime);
        EXPECT_EQ(parts(filter), (std::pair{c.expression, c.vars}))
            << c.host.value_or("-") << " " << c.service.value_or("-") << " " << c.all_services;
    }
}

// Fills the fields that decide the order, and the name, which serves as a label to recognise the
// row after sorting.
DowntimeRow row(std::string instance, std::string host, std::optional<std::string> service,
                std::optional<std::string> start, std::string name) {
    DowntimeRow r;
    r.instance = std::move(instance);
    r.host = std::move(host);
    r.service = std::move(service);
    r.start = std::move(start);
    r.name = std::move(name);
    return r;
}

std::vector<std::string> names(const std::vector<DowntimeRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) {
        out.push_back(r.name);
    }
    return out;
}

TEST(DowntimeOrder, InstanceHostServiceStartThenQueryOrder) {
    const std::optional<std::string> none;
    // The input is deliberately out of order, except for "same-1" and "same-2": these agree in
    // every field that is compared, so their order shows whether sorting keeps the sequence of the
    // query.
    std::vector<DowntimeRow> rows{
        row("b", "a-host", none, "2026-01-01T00:00:00Z", "b1"),
        row("a", "web", std::string("disk"), "2026-01-01T00:00:00Z", "a-web-disk"),
        row("a", "web", std::string("disk"), none, "a-web-disk-nostart"),
        row("a", "web", none, "2026-02-01T00:00:00Z", "a-web-host-feb"),
        row("a", "web", none, "2026-01-01T00:00:00Z", "a-web-host-jan"),
        row("a", "web", std::string("http"), "2026-01-01T00:00:00Z", "same-1"),
        row("a", "web", std::string("http"), "2026-01-01T00:00:00Z", "same-2"),
        row("a", "db", std::string("zzz"), none, "a-db"),
        // Bytes, not locale: upper case before lower case, a prefix before its extensions, UTF-8 after ASCII.
        row("a", "Web", none, none, "a-Web"),
        row("a", "web\xc3\xa9", none, none, "a-web-utf8"),
        row("a", "webb", none, none, "a-webb"),
        row("A", "zzz", none, none, "A"),
    };
    commands::sort_downtime_rows(rows);
    // Within an instance and host, a missing service comes before any service, and within a
    // service a missing start comes before any start. So the two host rows precede "disk", and
    // "a-web-disk-nostart" precedes "a-web-disk". "webb" comes before the UTF-8 name because its
    // byte 0x62 is less than 0xc3, taken as unsigned.
    EXPECT_EQ(names(rows), (std::vector<std::string>{"A", "a-Web", "a-db", "a-web-host-jan", "a-web-host-feb",
                                                     "a-web-disk-nostart", "a-web-disk", "same-1", "same-2", "a-webb",
                                                     "a-web-utf8", "b1"}));

    // These indexes refer to the sorted rows: 7 and 8 are "same-1" and "same-2", which compare
    // equal although their names differ, so the name takes no part in the order. Changing the
    // table above means adjusting the indexes.
    EXPECT_EQ(commands::compare_downtime_rows(rows[7], rows[8]), std::strong_ordering::equal);
    EXPECT_EQ(commands::compare_downtime_rows(rows[3], rows[4]), std::strong_ordering::less);
    EXPECT_EQ(commands::compare_downtime_rows(rows[11], rows[0]), std::strong_ordering::greater);
}

// The instance of a UTC date and time.
Instant utc(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0, std::uint32_t ns = 0) {
    // Counts the days from 1970-01-01 to the given date.
    const auto days = date::sys_days{date::year{y} / date::month{mo} / date::day{d}}.time_since_epoch().count();
    // The day count is widened before it is multiplied, since the seconds of a date after January
    // 2038 no longer fit in 32 bits.
    return Instant{static_cast<std::int64_t>(days) * 86'400 + h * 3600 + mi * 60 + s, ns};
}

TimeZone berlin() {
    auto z = TimeZone::named("Europe/Berlin");
    // ASSERT_TRUE cannot be used in a function that returns a value. A missing time zone is
    // therefore recorded as a failure and UTC returned, so that the empty result is never
    // dereferenced.
    EXPECT_TRUE(z.has_value());
    return z ? *z : TimeZone::utc();
}

// The end of the message for a text that cannot be read at all; the tests put the quoted text in
// front of it.
const std::string generic =
    ": expected now, a duration (2h), a date/time (2026-11-26 08:00), an RFC 3339 timestamp, next-workday or "
    "next-week";

TEST(DowntimeWindow, EndCountsFromTheStartOrIsATimeOfItsOwn) {
    const TimeZone zone = berlin();
    // The fraction of a second is there to show that it survives: "now" keeps it, and so does an
    // end counted from now.
    const Instant now = utc(2026, 10, 23, 9, 30, 0, 125'000'000);  // Friday 11:30 CEST
    struct Case {
        std::string start;
        std::string end;
        Instant expected_start;
        Instant expected_end;
    };
    // Local times are read in the Berlin zone and expected in UTC. 08:00 on 24 October is 06:00
    // UTC in summer time; "1d" leads to 08:00 the next day, by then 07:00 UTC, while "24h" leads
    // to 06:00 UTC. A date alone means local midnight, so 2026-10-24 is 22:00 UTC on the 23rd.
    // "next-workday" from this Friday is Monday at 07:45 local time, 06:45 UTC in winter time.
    // "now" is a valid end when the start lies before it.
    const std::vector<Case> cases{
        {"now", "2h", now, utc(2026, 10, 23, 11, 30, 0, 125'000'000)},
        // A duration from a later start, not from now.
        {"+1h", "+30m", utc(2026, 10, 23, 10, 30, 0, 125'000'000), utc(2026, 10, 23, 11, 0, 0, 125'000'000)},
        {"+1h", "30 minutes", utc(2026, 10, 23, 10, 30, 0, 125'000'000), utc(2026, 10, 23, 11, 0, 0, 125'000'000)},
        // One calendar day across the change to winter time keeps the wall-clock time: 25 hours.
        {"2026-10-24 08:00", "1d", utc(2026, 10, 24, 6), utc(2026, 10, 25, 7)},
        {"2026-10-24 08:00", "24h", utc(2026, 10, 24, 6), utc(2026, 10, 25, 6)},
        {"2026-11-26 08:00", "P1D", utc(2026, 11, 26, 7), utc(2026, 11, 27, 7)},
        // Times of their own.
        {"now", "2026-10-23T12:00:00Z", now, utc(2026, 10, 23, 12)},
        {"now", "2026-10-24", now, utc(2026, 10, 23, 22)},
        {"now", "next-workday", now, utc(2026, 10, 26, 6, 45)},
        {"2026-10-23T08:00:00Z", "now", utc(2026, 10, 23, 8), now},
        {"  now ", " 2h ", now, utc(2026, 10, 23, 11, 30, 0, 125'000'000)},
    };
    for (const Case& c : cases) {
        const auto window = commands::downtime_window(c.start, c.end, now, zone);
        // Stops at the first case that fails, since the window is dereferenced next.
        ASSERT_TRUE(window) << c.start << " / " << c.end << ": " << window.error().message();
        EXPECT_EQ(*window, (commands::DowntimeWindow{c.expected_start, c.expected_end})) << c.start << " / " << c.end;
    }
}

TEST(DowntimeWindow, RefusesUnreadableTextsAndEndsNotAfterTheStart) {
    const TimeZone zone = berlin();
    // A whole second, unlike in the test above: with a fraction of .6, the "500ms" case would
    // cross into the next second and be accepted.
    const Instant now = utc(2026, 10, 23, 9, 30);
    // The message quotes the end, not the start, because the end is the text to be corrected.
    const std::string not_after = ": the downtime must end after it starts";
    struct Case {
        std::string start;
        std::string end;
        std::string message;
    };
    // Blanks around a text are ignored when it is read, but the message quotes it as typed. The
    // expected text is a raw string, so \t in it is a backslash and a letter: the tab of the input
    // appears escaped in the message. In the "+2h" row the end is later than now but earlier than
    // the start at 11:30 UTC, which shows that the comparison is with the start.
    const std::vector<Case> cases{
        {"now", "0s", R"(invalid time or duration "0s")" + not_after},
        {"now", "-1h", R"(invalid time or duration "-1h")" + not_after},
        {"now", "now", R"(invalid time or duration "now")" + not_after},
        {"now", " 0s\t", R"(invalid time or duration " 0s\t")" + not_after},
        {"now", "2026-10-23T09:30:00Z", R"(invalid time or duration "2026-10-23T09:30:00Z")" + not_after},
        {"+2h", "2026-10-23T10:00:00Z", R"(invalid time or duration "2026-10-23T10:00:00Z")" + not_after},
        // Whole seconds are sent: an end within the start's second would not end after it.
        {"now", "500ms", R"(invalid time or duration "500ms")" + not_after},
        {"2026-10-23T09:30:00Z", "2026-10-23T09:30:00.999999999Z",
         R"(invalid time or duration "2026-10-23T09:30:00.999999999Z")" + not_after},
        // The start is read first: its error wins even when the end is unreadable as well.
        {"tomorrowish", "whenever", R"(invalid time or duration "tomorrowish")" + generic},
        {"now", "whenever", R"(invalid time or duration "whenever")" + generic},
        {"now", "", R"(invalid time or duration "")" + generic},
    };
    for (const Case& c : cases) {
        const auto window = commands::downtime_window(c.start, c.end, now, zone);
        ASSERT_FALSE(window) << c.start << " / " << c.end;
        EXPECT_TRUE(window.error().is<trelm_quorvix::error::Error::InvalidTime>());
        EXPECT_EQ(window.error().message(), c.message);
    }
    // The next whole second is late enough, even a nanosecond after the start.
    const auto tiny = commands::downtime_window("2026-10-23T09:30:00.999999999Z", "2026-10-23T09:30:01Z", now, zone);
    // The two times are one nanosecond apart, yet they lie in the seconds 09:30:00 and 09:30:01,
    // so the end is still later once the fractions are dropped.
    ASSERT_TRUE(tiny) << tiny.error().message();
    // A span that leaves the representable range fails in the addition, with the end text.
    const auto far = commands::downtime_window("9999-12-31 12:00", "1d", now, zone);
    // Start and duration are both readable by themselves; one day on would be in the year 10000.
    ASSERT_FALSE(far);
    EXPECT_TRUE(far.error().is<trelm_quorvix::error::Error::InvalidTime>());
    // Checks how the message begins and leaves the reason after the colon open.
    EXPECT_EQ(far.error().message().rfind(R"(invalid time or duration "1d": )", 0), 0U) << far.error().message();
}

// The request body as sent.
std::string body_of(const ostrel::api::action::schedule_downtime::ScheduleDowntime& request) {
    // There are two levels to test: whether building the body succeeded, and whether the request
    // has a body at all. Either one failing yields a text that equals no expected body, so the
    // comparison fails readably instead of dereferencing nothing.
    auto body = request.request_body();
    return body && *body ? (*body)->json : std::string("no body");
}

TEST(ScheduleDowntimeRequest, AlwaysFixedWithOnlyTheAskedForOptions) {
    // Both times carry a fraction that must not reach the body. The start is cut, not rounded:
    // 1800000000.999 is sent as 1800000000.0. This is why a window has to span a change of second.
    const commands::DowntimeWindow window{Instant{1'800'000'000, 999'000'000}, Instant{1'800'007'200, 5}};
    // The part that is the same in every body. It sits between the author and the options, and the
    // bodies are compared as text, so the order of the fields matters. The quotes in the comment
    // must arrive escaped.
    const std::string times = R"j("comment":"c \"q\"","start_time":1800000000.0,"end_time":1800007200.0,"fixed":true)j";
    struct Case {
        commands::DowntimeAdd params;
        std::string body;
    };
    auto params = [](std::optional<std::string> service, bool all_services, bool child_hosts) {
        // "now" and "2h" have no influence on the expected bodies: the times come from the window,
        // which is already worked out.
        return commands::DowntimeAdd{"web*", std::move(service), all_services, child_hosts, "now", "2h", "c \"q\""};
    };
    // The options appear when asked for and are otherwise left out, not sent as false. The raw
    // strings need the delimiter j because the filter contains a closing parenthesis followed by a
    // quote, which would end a plain raw string. The filter uses host.name and service.name, as it
    // selects the objects to put in downtime and not existing downtimes.
    const std::vector<Case> cases{
        {params(std::nullopt, false, false),
         R"j({"author":"me",)j" + times + R"j(,"type":"Host","filter":"match(v0, host.name)","filter_vars":{"v0":"web*"}})j"},
        {params(std::nullopt, true, true),
         R"j({"author":"me",)j" + times +
             R"j(,"all_services":true,"child_options":"DowntimeTriggeredChildren","type":"Host",)j"
             R"j("filter":"match(v0, host.name)","filter_vars":{"v0":"web*"}})j"},
        // A service downtime never asks for all services, even when the flag came along.
        {params(std::string("disk"), true, false),
         R"j({"author":"me",)j" + times +
             R"j(,"type":"Service","filter":"match(v0, host.name) && service.name == v1",)j"
             R"j("filter_vars":{"v0":"web*","v1":"disk"}})j"},
    };
    for (const Case& c : cases) {
        const auto request = commands::schedule_downtime_request(c.params, "me", window);
        ASSERT_TRUE(request) << request.error().message();
        EXPECT_EQ(body_of(*request), c.body);
    }
}

TEST(DowntimeRemoval, NameOrHostChoosesInstanceAndFilter) {
    using trelm_quorvix::error::Error;
    struct Case {
        std::optional<std::string> name;
        std::optional<std::string> host;
        Opt service;
        bool all_services;
        // With a name, this is the text before the first "!": "web1!disk!4c1" gives "web1". A name
        // without "!" is taken whole, and one that begins with "!" gives an empty host.
        std::string expected_host;
        std::string expression;
        std::string vars;
    };
    // A name is compared with == even when it holds a wildcard, so "web*!x" removes at most the
    // downtime of exactly that name, although "web*" is still handed on as the host. Without a
    // name, the host and service follow the rules of downtime_filter, including the term for the
    // host's own downtimes.
    const std::vector<Case> cases{
        {"web1!disk!4c1", std::nullopt, std::nullopt, false, "web1", "downtime.__name == v0",
         R"({"v0":"web1!disk!4c1"})"},
        {"web1", std::nullopt, std::nullopt, false, "web1", "downtime.__name == v0", R"({"v0":"web1"})"},
        {"!x!y", std::nullopt, std::nullopt, false, "", "downtime.__name == v0", R"({"v0":"!x!y"})"},
        // With a name the other parameters are not used.
        {"db1!abc", "web1", "disk", true, "db1", "downtime.__name == v0", R"({"v0":"db1!abc"})"},
        {"web*!x", std::nullopt, std::nullopt, false, "web*", "downtime.__name == v0", R"({"v0":"web*!x"})"},
        {std::nullopt, "web1", std::nullopt, false, "web1",
         R"(downtime.host_name == v0 && downtime.service_name == "")", R"({"v0":"web1"})"},
        {std::nullopt, "web1", "d*", false, "web1", "downtime.host_name == v0 && match(v1, downtime.service_name)",
         R"({"v0":"web1","v1":"d*"})"},
    };
    for (const Case& c : cases) {
        const auto removal = commands::downtime_removal(c.name, c.host, c.service, c.all_services);
        ASSERT_TRUE(removal) << removal.error().message();
        // The host is returned beside the filter because it serves to choose the instances to ask,
        // while the filter decides what is removed there.
        EXPECT_EQ(removal->host, c.expected_host);
        EXPECT_EQ(removal->filter.object_type, IcingaObjectType::Downtime);
        EXPECT_EQ(parts(removal->filter), (std::pair{c.expression, c.vars})) << c.name.value_or("-");
    }
    // A service and the flag for all services do not suffice: without a name or a host the removal
    // is refused, where downtime_filter alone would have built a filter across all hosts.
    const auto neither = commands::downtime_removal(std::nullopt, std::nullopt, "disk", true);
    ASSERT_FALSE(neither);
    EXPECT_TRUE(neither.error().is<Error::NotFound>());
    EXPECT_EQ(neither.error().message(), "--name or --host is required");
}

}  // namespace
