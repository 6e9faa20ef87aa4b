// Performance data items: the two alternatives, their value and compact text forms, and the round trip.
#include "ostrel/types/common/performance_data.hpp"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "support/content.hpp"

namespace {

using namespace ostrel_test;
using ostrel::types::common::performance_data::IcingaPerformanceData;
using ostrel::types::common::performance_data::PerfDataValue;
namespace json = ostrel::json;

// Checks performance data items, which are either plain text or an object with a numeric value and
// optional limits. The sample below feeds most tests: it is read into fields, written as compact
// text and as a JSON value, and sent through a round trip. The remaining cases cover input that
// fits neither alternative and numbers that JSON can't express.
const std::string full =
    R"({"type":"PerfdataValue","counter":true,"value":5,"crit":90,"warn":80.5,"label":"","min":0,"max":null,"unit":null})";

TEST(IcingaPerformanceData, Alternatives) {
    // A string is kept as it stands; its label, value and limits are not taken apart.
    auto text = read_parsed<IcingaPerformanceData>(R"("load1=0.5;5;10;0")");
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(std::get<std::string>(text->value), "load1=0.5;5;10;0");

    auto object = read_parsed<IcingaPerformanceData>(full);
    ASSERT_TRUE(object.has_value()) << object.error().to_string();
    const auto& v = std::get<PerfDataValue>(object->value);
    EXPECT_TRUE(v.counter);
    // Whole numbers in the input are accepted for floating point fields.
    EXPECT_EQ(v.value, 5.0);
    EXPECT_EQ(v.crit, 90.0);
    EXPECT_EQ(v.warn, 80.5);
    EXPECT_EQ(v.label, std::nullopt);  // "" is none
    // Zero is a real minimum and must stay apart from the absent maximum on the next line.
    EXPECT_EQ(v.min, 0.0);
    EXPECT_EQ(v.max, std::nullopt);
    EXPECT_EQ(v.unit, std::nullopt);  // null is none

    const std::string no_match = "data did not match any variant of untagged enum IcingaPerformanceData";
    // Shows what an object must have: type, counter, value, label and unit have to be present,
    // even though label and unit may be empty. A numeric counter, a repeated label and the array
    // form are refused too, so unlike a check result an item can't be given as an array.
    for (const char* bad : {R"({"type":"PerfdataValue","counter":true,"value":5,"unit":""})",
                            R"({"type":"PerfdataValue","counter":true,"label":"","unit":""})",
                            R"({"counter":true,"value":5,"label":"","unit":""})",
                            R"({"type":"PerfdataValue","counter":1,"value":5,"label":"","unit":""})",
                            R"({"type":"PerfdataValue","counter":true,"value":5,"label":"a","label":"b","unit":""})",
                            R"(["PerfdataValue",true,5,null,null,"",null,null,""])", "5", "null", "true"}) {
        EXPECT_EQ(parsed_failure<IcingaPerformanceData>(bad), no_match) << bad;
        // The text reader must reach the same verdict; message() is compared because it leaves out
        // the position in the text.
        auto from_text = json::read_from_text<IcingaPerformanceData>(bad);
        ASSERT_FALSE(from_text.has_value()) << bad;
        EXPECT_EQ(from_text.error().message(), no_match) << bad;
    }
}

TEST(IcingaPerformanceData, WrittenForms) {
    auto item = read_parsed<IcingaPerformanceData>(full);
    ASSERT_TRUE(item.has_value());
    // Compact text keeps declaration order; "" for none label and unit, null for none numbers.
    EXPECT_EQ(json::to_text(*item),
              R"({"type":"PerfdataValue","counter":true,"value":5.0,"crit":90.0,"warn":80.5,"label":"","min":0.0,)"
              R"("max":null,"unit":""})");
    // A JSON value holds the keys sorted.
    const json::Value v = json::to_value(*item);
    // Sorting moves "type" from the front to between "min" and "unit", and "value" comes before
    // "warn".
    EXPECT_EQ(keys_of(v), (std::vector<std::string>{"counter", "crit", "label", "max", "min", "type", "unit",
                                                    "value", "warn"}));
    EXPECT_EQ(json::to_text(json::to_value(IcingaPerformanceData{std::string("a=\"1\"")})), R"("a=\"1\"")");

    // The braces give the fields not set below their defaults, and the default object type is
    // written as "Host".
    PerfDataValue odd{};
    // JSON has no infinity or NaN, so both are written as null. For crit this looks the same as an
    // absent limit, and an infinite value can't be told from NaN once written.
    odd.value = std::numeric_limits<double>::infinity();
    odd.crit = std::numeric_limits<double>::quiet_NaN();
    odd.label = "x";
    EXPECT_EQ(json::to_text(IcingaPerformanceData{odd}),
              R"({"type":"Host","counter":false,"value":null,"crit":null,"warn":null,"label":"x","min":null,)"
              R"("max":null,"unit":""})");
    EXPECT_TRUE(json::to_value(IcingaPerformanceData{odd}).find("value")->is_null());
}

TEST(IcingaPerformanceData, ANullValueAsRealServersSendItReadsAsNotANumber) {
    // Icinga 2.13's own "icinga" check reports latencies with "value": null before it has any.
    const std::string latency =
        R"({"type":"PerfdataValue","counter":false,"value":null,"crit":null,"warn":null,"label":"avg_latency",)"
        R"("min":null,"max":null,"unit":""})";
    // Runs the same checks on both readers, so null handling can't differ between a parsed value
    // and text.
    for (auto item : {read_parsed<IcingaPerformanceData>(latency), json::read_from_text<IcingaPerformanceData>(latency)}) {
        ASSERT_TRUE(item.has_value()) << item.error().to_string();
        const auto& v = std::get<PerfDataValue>(item->value);
        // NaN is unequal to itself, so EXPECT_EQ could not check it. For the same reason, two
        // items read from this text can't be expected to compare equal.
        EXPECT_TRUE(std::isnan(v.value));
        EXPECT_EQ(v.label, "avg_latency");
        // The input is already in compact form and declaration order, so writing must give back
        // the exact text.
        EXPECT_EQ(json::to_text(*item), latency);
        EXPECT_TRUE(json::to_value(*item).find("value")->is_null());
    }
    // The key itself stays required, and other kinds still fail.
    const std::string no_match = "data did not match any variant of untagged enum IcingaPerformanceData";
    for (const char* bad : {R"({"type":"PerfdataValue","counter":false,"label":"x","unit":""})",
                            R"({"type":"PerfdataValue","counter":false,"value":"1","label":"x","unit":""})"}) {
        EXPECT_EQ(parsed_failure<IcingaPerformanceData>(bad), no_match) << bad;
    }
}

TEST(IcingaPerformanceData, RoundTrip) {
    expect_round_trip<IcingaPerformanceData>(full);
    expect_round_trip<IcingaPerformanceData>(R"("x=1")");
    // Leaves out crit, warn, min and max, which shows that the limits may be missing as keys and
    // not just null.
    expect_round_trip<IcingaPerformanceData>(
        R"({"type":"PerfdataValue","counter":false,"value":-0.25,"label":"size","unit":"B"})");
}

TEST(IcingaPerformanceData, DiagnosticText) {
    EXPECT_EQ(json::diagnostic(IcingaPerformanceData{std::string("x=1")}), R"(String("x=1"))");
    auto item = read_parsed<IcingaPerformanceData>(full);
    ASSERT_TRUE(item.has_value());
    // Searches for the start of the struct's text, as the item's own alternative name surrounds
    // it. The field appears as object_type here, though its JSON key is "type".
    EXPECT_NE(json::diagnostic(*item).find("PerfDataValue { object_type: PerfdataValue, counter: true"),
              std::string::npos)
        << json::diagnostic(*item);
}

}  // namespace
