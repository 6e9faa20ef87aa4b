// Tests of the numeric-state conversions of the state-bearing event records.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ostrel/types/event_stream/acknowledgement_cleared.hpp"
#include "ostrel/types/event_stream/acknowledgement_set.hpp"
#include "ostrel/types/event_stream/flapping.hpp"
#include "ostrel/types/event_stream/state_change.hpp"

namespace {

namespace es = ostrel::types::event_stream;
using ostrel::types::names::IcingaServiceName;

// One input for the conversions: the number means a host state when service is empty and a service
// state when it holds a value.
struct StateCase {
    std::optional<std::string> service;
    std::uint64_t number;
    std::string result;  // the state's diagnostic text, or the error's text
};

// The rows sit at the edges of each range: 2 and 3 for hosts, 4, 5, 98, 99 and 256 for services.
// The numbers 256 and UINT64_MAX show that the value is not cut down to eight bits first, as 256
// would then turn into 0 and read as Ok.
const std::vector<StateCase> state_cases = {
    {std::nullopt, 0, "Host(Up)"},
    {std::nullopt, 1, "Host(Down)"},
    {std::nullopt, 2, "Host(Unreachable)"},
    {std::nullopt, 3, "unknown numeric value to interpret as host state: 3"},
    {std::nullopt, 4, "unknown numeric value to interpret as host state: 4"},
    {std::nullopt, 99, "unknown numeric value to interpret as host state: 99"},
    {std::nullopt, UINT64_MAX, "unknown numeric value to interpret as host state: 18446744073709551615"},
    {"disk", 0, "Service(Ok)"},
    {"disk", 1, "Service(Warning)"},
    {"disk", 2, "Service(Critical)"},
    {"disk", 3, "Service(Unknown)"},
    {"disk", 4, "Service(Unreachable)"},
    {"disk", 5, "unknown numeric value to interpret as service state: 5"},
    {"disk", 98, "unknown numeric value to interpret as service state: 98"},
    {"disk", 99, "Service(Pending)"},
    {"disk", 256, "unknown numeric value to interpret as service state: 256"},
    // An empty service name is a service.
    {"", 3, "Service(Unknown)"},
    {"", 99, "Service(Pending)"},
};

// Only a missing string gives an empty optional. An empty string is still wrapped in a service
// name, which the last two rows of the table depend on.
std::optional<IcingaServiceName> service_of(const StateCase& c) {
    return c.service ? std::optional<IcingaServiceName>(IcingaServiceName(*c.service)) : std::nullopt;
}

// Works for the result of each conversion, since all four records have a member named state and
// share the error's text form. The result matches StateCase::result for both outcomes.
template <class Converted>
std::string outcome(const Converted& converted) {
    return converted ? ostrel::json::diagnostic(converted->state) : converted.error().to_string();
}

// Every state-bearing kind applies the same rule; a state that converts comes back as its number.
TEST(NumericState, ServicePresenceDecidesBetweenHostAndServiceStates) {
    // Each row is run through four record kinds, and the same expected text must come out of all
    // of them.
    for (const StateCase& c : state_cases) {
        // Adds the number and the presence of a service to failure messages, because the
        // expectations in the loop are otherwise identical from row to row.
        SCOPED_TRACE(std::to_string(c.number) + (c.service ? " with service" : " without service"));

        es::state_change::IcingaEventStateChangeNumericState change;
        change.host = ostrel::types::names::IcingaHostName("h");
        change.service = service_of(c);
        change.state = c.number;
        // Fields such as this one play no part in the state rule. They are set so that the
        // comparison after converting back also notices if such a field is lost on the way.
        change.downtime_depth = 3;
        const auto converted_change = es::state_change::from_numeric_state(change);
        EXPECT_EQ(outcome(converted_change), c.result);

        es::acknowledgement_set::IcingaEventAcknowledgementSetNumericState set;
        set.service = service_of(c);
        set.state = c.number;
        set.author = "a";
        const auto converted_set = es::acknowledgement_set::from_numeric_state(set);
        EXPECT_EQ(outcome(converted_set), c.result);

        es::acknowledgement_cleared::IcingaEventAcknowledgementClearedNumericState cleared;
        cleared.service = service_of(c);
        cleared.state = c.number;
        const auto converted_cleared = es::acknowledgement_cleared::from_numeric_state(cleared);
        EXPECT_EQ(outcome(converted_cleared), c.result);

        es::flapping::IcingaEventFlappingNumericState flap;
        flap.service = service_of(c);
        flap.state = c.number;
        flap.flapping_threshold_high = 30.0;
        const auto converted_flap = es::flapping::from_numeric_state(flap);
        EXPECT_EQ(outcome(converted_flap), c.result);

        // A failed conversion holds no record to turn back, so the round trip runs only for rows
        // that convert. With service "disk" and 99, the state becomes Pending and must return as
        // 99 in a record equal to the one started from.
        if (converted_change) {
            EXPECT_EQ(es::state_change::to_numeric_state(*converted_change), change);
            EXPECT_EQ(es::acknowledgement_set::to_numeric_state(*converted_set), set);
            EXPECT_EQ(es::acknowledgement_cleared::to_numeric_state(*converted_cleared), cleared);
            EXPECT_EQ(es::flapping::to_numeric_state(*converted_flap), flap);
        }
    }
}

// Looks at the error's parts instead of its text. The same record with state 7 is used twice, and
// adding a service is enough to change the kind of error from host to service.
TEST(NumericState, ErrorsHoldTheirKindAndNumber) {
    using Kind = ostrel::types::enums::host_or_service_state::NumericToHostOrServiceStateError::Kind;
    es::state_change::IcingaEventStateChangeNumericState change;
    change.state = 7;
    const auto host = es::state_change::from_numeric_state(change);
    // An assertion that stops the test is needed here, because error() may only be asked of a
    // result that failed.
    ASSERT_FALSE(host.has_value());
    EXPECT_EQ(host.error().kind(), Kind::UnknownNumericHostState);
    // The error keeps the number that was given, so the caller can report it.
    EXPECT_EQ(host.error().number(), 7U);
    change.service = IcingaServiceName("s");
    const auto service = es::state_change::from_numeric_state(change);
    ASSERT_FALSE(service.has_value());
    EXPECT_EQ(service.error().kind(), Kind::UnknownNumericServiceState);
}

}  // namespace
