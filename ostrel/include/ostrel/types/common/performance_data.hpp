// One performance data item of a check result.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <variant>

#include "ostrel/json/record.hpp"
#include "ostrel/json/untagged.hpp"
#include "ostrel/types/enums/object_type.hpp"
#include "ostrel/wire.hpp"

namespace ostrel::types::common::performance_data {

/// The "value" of a performance data object: any JSON number, or null, which Icinga 2 sends when a check
/// had no value to report (its own "icinga" check does before the first latencies are known). null reads as
/// NaN, and a value that is not finite is written as null again.
struct PerfValueForm {
    using value_type = double;
    template <class B>
    [[nodiscard]] static bool read(B& b, double& out) {
        std::optional<double> value;
        if (!json::form::Optional<json::form::F64>::read(b, value)) {
            return false;
        }
        out = value.value_or(std::numeric_limits<double>::quiet_NaN());
        return true;
    }
    static void write(json::TextWriter& w, double v) { json::form::F64::write(w, v); }
    [[nodiscard]] static json::Value to_value(double v) { return json::form::F64::to_value(v); }
};

/// A performance data item given as an object: value, thresholds, bounds, label and unit.
struct PerfDataValue {
    enums::object_type::IcingaObjectType object_type{};
    bool counter = false;
    /// NaN when the server sent null.
    double value = 0.0;
    std::optional<double> crit;
    std::optional<double> warn;
    /// null and the empty string read as none; none is written as "".
    std::optional<std::string> label;
    std::optional<double> min;
    std::optional<double> max;
    /// null and the empty string read as none; none is written as "".
    std::optional<std::string> unit;

    friend bool operator==(const PerfDataValue&, const PerfDataValue&) = default;

    static constexpr auto json_record() {
        using R = PerfDataValue;
        return json::record("PerfDataValue", json::field<&R::object_type>("object_type").key("type"),
                            json::field<&R::counter>("counter"), json::field<&R::value, PerfValueForm>("value"),
                            json::field<&R::crit>("crit"), json::field<&R::warn>("warn"),
                            json::field<&R::label, wire::EmptyStringOrString>("label"),
                            json::field<&R::min>("min"), json::field<&R::max>("max"),
                            json::field<&R::unit, wire::EmptyStringOrString>("unit"));
    }
};

/// PerfDataValue's form inside IcingaPerformanceData: only the object form is accepted.
struct PerfDataValueForm : json::form::Record<PerfDataValue> {
    [[nodiscard]] static bool read(json::TextReader& b, PerfDataValue& out) {
        if (b.skip_ws() && b.peek_char() != '{') {
            return b.invalid_type_at_value("struct variant IcingaPerformanceData::PerfDataValue");
        }
        return json::form::Record<PerfDataValue>::read(b, out);
    }
    [[nodiscard]] static bool read(json::ContentReader& b, PerfDataValue& out) {
        if (b.node().kind() != json::Content::Kind::object) {
            return b.invalid_type_at_value("struct variant IcingaPerformanceData::PerfDataValue");
        }
        return json::form::Record<PerfDataValue>::read(b, out);
    }
};

/// A performance data item, without a tag on the wire: `String` (the item as unparsed text) or
/// `PerfDataValue` (an object), tried in that order.
struct IcingaPerformanceData {
    std::variant<std::string, PerfDataValue> value;

    friend bool operator==(const IcingaPerformanceData&, const IcingaPerformanceData&) = default;

    static constexpr auto json_untagged() {
        return json::untagged("IcingaPerformanceData", json::alternative<std::string>("String"),
                              json::alternative<PerfDataValue, PerfDataValueForm>("PerfDataValue"));
    }
};

}  // namespace ostrel::types::common::performance_data
