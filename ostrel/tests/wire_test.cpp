// The Icinga JSON conventions: timestamps, optional timestamps, empty strings, durations, addresses.
#include "ostrel/wire.hpp"
#include "ostrel/json/json.hpp"

#include <gtest/gtest.h>

#include <string>

namespace ostrel::wire {
namespace {

// Dereferences the parse result unchecked, so the text must be valid JSON. The tests use it to
// check what a deserializer makes of a value, not how text is parsed.
json::Content content(std::string_view text) { return *json::parse_content(text); }

// Folds success and failure into one string, so a single table can list accepted and rejected
// inputs side by side.
std::string read_timestamp(std::string_view text) {
    auto t = deserialize_icinga_timestamp(content(text));
    return t ? t->to_rfc3339() : t.error().to_string();
}

// There are two layers to unwrap: the outer result tells whether reading failed, the inner
// optional whether the value stood for no timestamp.
std::string read_optional_timestamp(std::string_view text) {
    auto t = deserialize_optional_icinga_timestamp(content(text));
    if (!t) {
        return t.error().to_string();
    }
    return *t ? (*t)->to_rfc3339() : "none";
}

// The number passes through a double counting nanoseconds. Near 1.7e18 such doubles lie 256 apart,
// so 1700000000.25 falls between two of them and reads as .249999872, while .5 is a multiple of
// 256 and stays exact. Fractions count forward from the second below, so -1.5 is 23:59:58.500. The
// range runs from the start of year -9999 to the end of year 9999, and half a second below the
// lower end already fails.
TEST(Wire, ReadsTimestamps) {
    const std::pair<std::string, std::string> cases[] = {
        {"1700000000.5", "2023-11-14T22:13:20.500Z"},
        {"1700000000", "2023-11-14T22:13:20Z"},
        {"-1.5", "1969-12-31T23:59:58.500Z"},
        {"1700000000.123456789", "2023-11-14T22:13:20.123456768Z"},
        {"1700000000.25", "2023-11-14T22:13:20.249999872Z"},
        {"0", "1970-01-01T00:00:00Z"},
        {"951782400", "2000-02-29T00:00:00Z"},
        {"253402300799.999", "9999-12-31T23:59:59.998984192Z"},
        {"-377705116800", "-9999-01-01T00:00:00Z"},
        {"-62135596800", "0001-01-01T00:00:00Z"},
        {"253402300800", "timestamp was not in range"},
        {"1700000000000", "timestamp was not in range"},
        {"-377705116800.5", "timestamp was not in range"},
        {"1e300", "timestamp was not in range"},
        {"-1e300", "timestamp was not in range"},
        {R"("1700000000")", "invalid type: string \"1700000000\", expected f64"},
        {"null", "invalid type: null, expected f64"},
        {"true", "invalid type: boolean `true`, expected f64"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(read_timestamp(text), expected) << text;
    }
}

// Zero in any spelling means none, including -0.0, which compares equal to 0.0. The test is on the
// number as read and not on the rounded timestamp: 1e-10 is not zero, so it gives a timestamp,
// which then rounds to the epoch. Null is still a type error here.
TEST(Wire, ReadsOptionalTimestampsWithZeroForNone) {
    const std::pair<std::string, std::string> cases[] = {
        {"0", "none"},
        {"0.0", "none"},
        {"-0.0", "none"},
        {"-0", "none"},
        {"1e-10", "1970-01-01T00:00:00Z"},
        {"1700000000", "2023-11-14T22:13:20Z"},
        {"null", "invalid type: null, expected f64"},
        {"253402300800", "timestamp was not in range"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(read_optional_timestamp(text), expected) << text;
    }
}

TEST(Wire, WritesTimestampsAsSeconds) {
    const Timestamp t = *Timestamp::from_parts(1700000000, 0);
    EXPECT_EQ(json::to_text(serialize_icinga_timestamp(t)), "1700000000.0");
    EXPECT_EQ(json::to_text(serialize_icinga_timestamp(*Timestamp::from_parts(1700000000, 500000000))),
              "1700000000.5");
    // Nanoseconds are added to the seconds even before the epoch: -2 s plus 0.5 s is -1.5.
    EXPECT_EQ(json::to_text(serialize_icinga_timestamp(*Timestamp::from_parts(-2, 500000000))), "-1.5");
    EXPECT_EQ(json::to_text(serialize_optional_icinga_timestamp(std::nullopt)), "0.0");
    // The epoch and a missing timestamp are written alike, so a reader of the optional form gets
    // none for both.
    EXPECT_EQ(json::to_text(serialize_optional_icinga_timestamp(Timestamp{})), "0.0");
    // Doubles near 2.5e11 lie about 30 microseconds apart, so the last nanosecond of the range
    // rounds up to the next whole second.
    EXPECT_EQ(json::to_text(serialize_icinga_timestamp(*Timestamp::from_parts(Timestamp::max_seconds, 999999999))),
              "253402300800.0");
    // The overload that writes into a TextWriter must give the same text as the one that returns a
    // value.
    std::string text;
    json::TextWriter w(text);
    serialize_icinga_timestamp(w, t);
    EXPECT_EQ(text, "1700000000.0");
    // A written timestamp reads back as precisely as a double of seconds holds it.
    const Timestamp precise = *Timestamp::from_parts(1700000000, 123456789);
    auto back = deserialize_icinga_timestamp(json::Content(precise.to_unix_seconds()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->seconds(), precise.seconds());
    // The smaller value is subtracted from the larger so an unsigned difference cannot wrap. The
    // bound of 256 leaves room for two roundings: up to about 119 ns in the double of seconds, and
    // up to 128 ns when that becomes nanoseconds.
    EXPECT_LE(back->nanoseconds() > precise.nanoseconds() ? back->nanoseconds() - precise.nanoseconds()
                                                          : precise.nanoseconds() - back->nanoseconds(),
              256U);
}

// from_parts refuses seconds outside the limits and nanoseconds of a full second or more, so a
// Timestamp has one form for each instant and can be ordered by seconds, then nanoseconds.
TEST(Wire, TimestampParts) {
    EXPECT_FALSE(Timestamp::from_parts(Timestamp::max_seconds + 1, 0));
    EXPECT_FALSE(Timestamp::from_parts(0, 1000000000));
    EXPECT_TRUE(Timestamp::from_parts(Timestamp::min_seconds, 0));
    // One nanosecond before the epoch must round down to second -1 with 999999999 ns; rounding
    // toward zero would leave a negative nanosecond part.
    const auto sys = std::chrono::sys_time<std::chrono::nanoseconds>(std::chrono::nanoseconds(-1));
    EXPECT_EQ(Timestamp::from_sys(sys).to_rfc3339(), "1969-12-31T23:59:59.999999999Z");
    EXPECT_LT(*Timestamp::from_parts(1, 0), *Timestamp::from_parts(1, 1));
    // Year 0 exists and comes right before year 1; the years before it get a minus sign and keep
    // four digits.
    EXPECT_EQ(Timestamp::from_parts(-62135596801, 0)->to_rfc3339(), "0000-12-31T23:59:59Z");
    EXPECT_EQ(Timestamp::from_parts(-62167219201, 0)->to_rfc3339(), "-0001-12-31T23:59:59Z");
    EXPECT_EQ(Timestamp::from_parts(0, 1000)->to_rfc3339(), "1970-01-01T00:00:00.000001Z");
}

TEST(Wire, EmptyStringStandsForNone) {
    // The brackets keep a present string apart from the word none and make a lone space visible.
    auto text = [](std::string_view t) {
        auto r = deserialize_empty_string_or_string(content(t));
        return r ? (*r ? "[" + **r + "]" : std::string("none")) : r.error().to_string();
    };
    EXPECT_EQ(text(R"("")"), "none");
    EXPECT_EQ(text("null"), "none");
    EXPECT_EQ(text(R"(" ")"), "[ ]");
    EXPECT_EQ(text(R"("web01")"), "[web01]");
    EXPECT_EQ(text("5"), "invalid type: integer `5`, expected a string");
    // None is written as an empty string and not as null, although both are accepted when reading.
    EXPECT_EQ(json::to_text(serialize_none_as_empty_string(std::nullopt)), R"("")");
    EXPECT_EQ(json::to_text(serialize_none_as_empty_string(std::string("a\"b"))), R"("a\"b")");
}

TEST(Wire, ParsesIpv6AddressesStrictly) {
    auto address = [](std::string_view t) {
        auto r = deserialize_empty_string_or_parse<Ipv6Address>(content(t));
        return r ? (*r ? (*r)->to_string() : std::string("none")) : r.error().to_string();
    };
    EXPECT_EQ(address(R"("::1")"), "::1");
    EXPECT_EQ(address(R"("::ffff:192.0.2.1")"), "::ffff:192.0.2.1");
    // Output is in lower case and shortens the first of two equally long runs of zeros; only one
    // run may become "::".
    EXPECT_EQ(address(R"("2001:DB8:0:0:1:0:0:1")"), "2001:db8::1:0:0:1");
    EXPECT_EQ(address(R"("1:2:3:4:5:6:7:8")"), "1:2:3:4:5:6:7:8");
    EXPECT_EQ(address(R"("")"), "none");
    EXPECT_EQ(address("null"), "none");
    for (const char* bad : {R"("[::1]")", R"("fe80::1%eth0")", R"("192.0.2.1")", R"("::1/128")", R"("1::2::3")",
                            R"("12345::1")", R"(" ::1")", R"("::1\u0000")"}) {
        EXPECT_EQ(address(bad), "invalid IPv6 address syntax") << bad;
    }
    // A value that is not a string fails as a type error before address parsing starts.
    EXPECT_EQ(address("7"), "invalid type: integer `7`, expected a string");
}

TEST(Wire, ParsesIpv4AddressesStrictly) {
    EXPECT_EQ(Ipv4Address::parse("10.0.0.1")->to_string(), "10.0.0.1");
    EXPECT_EQ(Ipv4Address::parse("255.255.255.255")->to_string(), "255.255.255.255");
    EXPECT_EQ(Ipv4Address::parse("0.0.0.0")->to_string(), "0.0.0.0");
    using namespace std::string_view_literals;
    // The sv suffix on the last entry keeps its trailing NUL; a plain literal would be cut there
    // and pass as 1.2.3.4.
    const std::string_view bad_addresses[] = {"010.0.0.1"sv, "10.0.0", "256.0.0.1", " 10.0.0.1", "10.0.0.1 ", "", "host.example",
                                 "10.0.0.1:80", "+1.0.0.1", "1.2.3.4.5", "1.2.3.4\0"sv};
    for (std::string_view bad : bad_addresses) {
        auto r = Ipv4Address::parse(bad);
        // Stops here on an unexpected success, because the next check reads the error.
        ASSERT_FALSE(r) << bad;
        EXPECT_EQ(r.error(), "invalid IPv4 address syntax");
    }
    // Read from text the failure stands right after the string.
    EXPECT_EQ(json::read_from_text<Ipv4Address>(R"("10.0.0")").error().to_string(),
              "invalid IPv4 address syntax at line 1 column 8");
    EXPECT_EQ(json::read_from_text<Ipv4Address>("null").error().to_string(),
              "invalid type: null, expected IPv4 address at line 1 column 4");
    EXPECT_EQ(json::to_text(*Ipv4Address::parse("192.0.2.7")), R"("192.0.2.7")");
}

// Only JSON integers within i64 are accepted: 300.0 fails on its type although it is whole, and
// 9223372036854775808, one above the maximum, fails on its value. Zero is a real duration here,
// unlike a zero optional timestamp.
TEST(Wire, ReadsDurationsInWholeSeconds) {
    auto duration = [](std::string_view t) {
        auto r = deserialize_optional_seconds_as_duration(content(t));
        return r ? (*r ? json::diagnostic(**r) : std::string("none")) : r.error().to_string();
    };
    EXPECT_EQ(duration("300"), "300s");
    EXPECT_EQ(duration("0"), "0s");
    EXPECT_EQ(duration("-5"), "-5s");
    EXPECT_EQ(duration("null"), "none");
    EXPECT_EQ(duration("-9223372036854775808"), "-9223372036854775808s");
    EXPECT_EQ(duration("300.0"), "invalid type: floating point `300.0`, expected i64");
    EXPECT_EQ(duration("9223372036854775808"), "invalid value: integer `9223372036854775808`, expected i64");
    EXPECT_EQ(duration(R"("300")"), "invalid type: string \"300\", expected i64");
    EXPECT_EQ(*deserialize_optional_seconds_as_duration(content("300")), Duration::from_seconds(300));
}

// The fraction is cut off and not rounded, so 90.7 s gives 90 and -90.7 s gives -90, not -91. The
// diagnostic form keeps the fraction.
TEST(Wire, WritesDurationsAsWholeSecondsTowardZero) {
    auto written = [](std::optional<Duration> d) { return json::to_text(serialize_optional_duration_as_seconds(d)); };
    EXPECT_EQ(written(Duration::from_nanoseconds(90'700'000'000)), "90");
    EXPECT_EQ(written(Duration::from_nanoseconds(-90'700'000'000)), "-90");
    EXPECT_EQ(written(Duration::from_seconds(0)), "0");
    EXPECT_EQ(written(std::nullopt), "null");
    EXPECT_EQ(json::diagnostic(Duration::from_nanoseconds(-90'700'000'000)), "-90.7s");
    EXPECT_EQ(json::diagnostic(Duration::from_nanoseconds(-500'000'000)), "-0.5s");
}

// Puts the conventions side by side in one record. The field named at has no adapter, so it shows
// the JSON form that Timestamp has by itself.
struct Stamped {
    Timestamp at;
    std::optional<Timestamp> seen;
    std::optional<std::string> note;
    std::optional<Duration> ttl;
    std::optional<Ipv6Address> address6;

    static constexpr auto json_record() {
        using R = Stamped;
        // The order of the fields sets the order of the output and the positions in the array
        // form. Only ttl is marked optional(): address6 may be empty, but its key must be present.
        return json::record("Stamped", json::field<&R::at>("at"),
                            json::field<&R::seen, OptionalIcingaTimestamp>("seen"),
                            json::field<&R::note, EmptyStringOrString>("note"),
                            json::field<&R::ttl, OptionalSecondsAsDuration>("ttl").optional(),
                            json::field<&R::address6, EmptyStringOrParse<Ipv6Address>>("address6"));
    }
};

TEST(Wire, ConventionsAsRecordFields) {
    // The input leaves out ttl, which is accepted and written back as null.
    auto r = json::read_from_text<Stamped>(R"({"at":1700000000,"seen":0,"note":"","address6":"::1"})");
    ASSERT_TRUE(r) << r.error().to_string();
    EXPECT_EQ(json::to_text(*r), R"({"at":1700000000.0,"seen":0.0,"note":"","ttl":null,"address6":"::1"})");
    // Field errors start with the field's name and point just past the value: the digits fill
    // columns 7 to 18, so column 19 is the space.
    EXPECT_EQ(json::read_from_text<Stamped>(R"({"at":253402300800 ,"seen":0})").error().to_string(),
              "at: timestamp was not in range at line 1 column 19");
    EXPECT_EQ(json::read_from_text<Stamped>(R"({"at":1,"seen":0,"note":"","address6":"::g"})").error().to_string(),
              "address6: invalid IPv6 address syntax at line 1 column 44");
    EXPECT_EQ(json::read_from_text<Stamped>(R"({"at":1,"seen":0,"note":""})").error().to_string(),
              "missing field `address6` at line 1 column 27");
    // A record can also be read from an array by position. The absent ttl at index 3 is allowed,
    // so the failure is reported for address6 at index 4.
    EXPECT_EQ(json::read_from_text<Stamped>(R"([1,0,null])").error().to_string(),
              "invalid length 4, expected struct Stamped with 5 elements at line 1 column 10");
    // The diagnostic form shows the decoded values, so the zero and the empty string appear as
    // None.
    EXPECT_EQ(json::diagnostic(*r), R"(Stamped { at: 2023-11-14T22:13:20Z, seen: None, note: None, ttl: None, )"
                                    R"(address6: Some(::1) })");
}

}  // namespace
}  // namespace ostrel::wire
