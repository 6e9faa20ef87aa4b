// The wire vocabularies: numbers and names read and written, their failure texts and text forms.
#include "ostrel/json/json.hpp"
#include "ostrel/types/enums/acknowledgement_type.hpp"
#include "ostrel/types/enums/comment_type.hpp"
#include "ostrel/types/enums/downtime_child_options.hpp"
#include "ostrel/types/enums/event_stream_type.hpp"
#include "ostrel/types/enums/ha_mode.hpp"
#include "ostrel/types/enums/host_or_service_state.hpp"
#include "ostrel/types/enums/host_state.hpp"
#include "ostrel/types/enums/notification_type.hpp"
#include "ostrel/types/enums/object_type.hpp"
#include "ostrel/types/enums/service_state.hpp"
#include "ostrel/types/enums/state_type.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ostrel::types::enums {
namespace {

using acknowledgement_type::IcingaAcknowledgementType;
using comment_type::IcingaCommentType;
using downtime_child_options::IcingaDowntimeChildOptions;
using event_stream_type::IcingaEventStreamType;
using ha_mode::HAMode;
using host_or_service_state::IcingaHostOrServiceState;
using host_or_service_state::NumericToHostOrServiceStateError;
using host_state::IcingaHostState;
using notification_type::IcingaNotificationType;
using object_type::IcingaObjectType;
using service_state::IcingaServiceState;
using state_type::IcingaStateType;

// Reads from held content (no positions), the reading of an event's members.
template <class T>
std::string read(std::string_view text) {
    // The parse result is dereferenced without a check, so the text given here must be well-formed
    // JSON. Texts that fail to parse belong in read_text.
    auto r = json::read_from_content<T>(*json::parse_content(text));
    // Success and failure both come back as one string, so a single table column can hold either a
    // value's diagnostic text or an error's text.
    return r ? json::diagnostic(*r) : r.error().to_string();
}

// Reads from text.
template <class T>
std::string read_text(std::string_view text) {
    // Parsing and typed reading happen in one step here, so a syntax failure is returned as text
    // too, and errors end with a line and column that read does not give.
    auto r = json::read_from_text<T>(text);
    return r ? json::diagnostic(*r) : r.error().to_string();
}

// Checks the vocabularies that travel as numbers. The first failure is decided by the u8 type
// (256, -1, 1.0), and only a number that fits is then compared with the vocabulary's own values,
// which gives the second, shorter message.
TEST(Vocabularies, ByNumber) {
    // Each text is read as both a host state and a service state, because the two share numbers
    // but not meanings: 2 is Unreachable for a host and Critical for a service, while 3 and 4
    // exist only for services. The row 1e0 shows that a whole number written with an exponent
    // still counts as floating point and is reported as 1.0.
    const std::tuple<std::string, std::string, std::string> cases[] = {
        // text, host state, service state
        {"0", "Up", "Ok"},
        {"2", "Unreachable", "Critical"},
        {"3", "invalid value: 3, expected one of: 0, 1, 2", "Unknown"},
        {"4", "invalid value: 4, expected one of: 0, 1, 2", "Unreachable"},
        {"5", "invalid value: 5, expected one of: 0, 1, 2", "invalid value: 5, expected one of: 0, 1, 2, 3, 4, 99"},
        {"99", "invalid value: 99, expected one of: 0, 1, 2", "Pending"},
        {"256", "invalid value: integer `256`, expected u8", "invalid value: integer `256`, expected u8"},
        {"-1", "invalid value: integer `-1`, expected u8", "invalid value: integer `-1`, expected u8"},
        {"1.0", "invalid type: floating point `1.0`, expected u8", "invalid type: floating point `1.0`, expected u8"},
        {"1e0", "invalid type: floating point `1.0`, expected u8", "invalid type: floating point `1.0`, expected u8"},
        {"null", "invalid type: null, expected u8", "invalid type: null, expected u8"},
        {R"("Up")", R"(invalid type: string "Up", expected u8)", R"(invalid type: string "Up", expected u8)"},
    };
    // The input text is streamed into each expectation, since the compared strings alone would not
    // tell which row failed.
    for (const auto& [text, host, service] : cases) {
        EXPECT_EQ(read<IcingaHostState>(text), host) << text;
        EXPECT_EQ(read<IcingaServiceState>(text), service) << text;
    }
    EXPECT_EQ(read<IcingaStateType>("1"), "Hard");
    // A vocabulary of two values words its failure as "0 or 1", one of three or more as "one of:
    // 0, 1, 2", so the two phrasings are both part of the expected text.
    EXPECT_EQ(read<IcingaStateType>("2"), "invalid value: 2, expected 0 or 1");
    EXPECT_EQ(read<IcingaAcknowledgementType>("2"), "Sticky");
    EXPECT_EQ(read<IcingaAcknowledgementType>("3"), "invalid value: 3, expected one of: 0, 1, 2");
    // In an optional, null alone means absent. Zero is still a number to look up, so for a comment
    // type it fails instead of becoming None.
    EXPECT_EQ(read<std::optional<IcingaCommentType>>("4"), "Some(CommentAcknowledgement)");
    EXPECT_EQ(read<std::optional<IcingaCommentType>>("null"), "None");
    EXPECT_EQ(read<std::optional<IcingaCommentType>>("0"), "invalid value: 0, expected 1 or 4");
    EXPECT_EQ(read<std::optional<HAMode>>("1"), "Some(HARunEverywhere)");
    EXPECT_EQ(read<std::optional<HAMode>>("2"), "invalid value: 2, expected 0 or 1");
    EXPECT_EQ(read_text<IcingaHostState>("256"), "invalid value: integer `256`, expected u8 at line 1 column 3");
    // The space before the bracket matters: the 3 stands at column 5, yet the expected position is
    // column 7, the closing bracket. The path [1] is the zero-based index of the element that
    // failed.
    EXPECT_EQ(read_text<std::vector<IcingaHostState>>("[0, 3 ]"),
              "[1]: invalid value: 3, expected one of: 0, 1, 2 at line 1 column 7");

    // Writing mirrors reading: the number goes out, not the name, and an empty optional becomes
    // null. Pending gives 99, so the written number is the vocabulary's value and not a position
    // in a list.
    EXPECT_EQ(json::to_text(IcingaServiceState::Pending), "99");
    EXPECT_EQ(json::to_text(IcingaStateType::Hard), "1");
    EXPECT_EQ(json::to_text(IcingaAcknowledgementType::Sticky), "2");
    EXPECT_EQ(json::to_text(std::optional<IcingaCommentType>()), "null");
    EXPECT_EQ(json::to_text(std::optional<IcingaCommentType>(IcingaCommentType::CommentUser)), "1");
    EXPECT_EQ(json::to_value(std::optional<HAMode>(HAMode::HARunOnce)), json::Value(0));
}

// Checks a vocabulary that travels by name, read from held content and from text. The two paths
// accept the same names but word some failures differently, so both are pinned.
TEST(Vocabularies, ObjectTypeByName) {
    EXPECT_EQ(read<IcingaObjectType>(R"("PerfdataValue")"), "PerfdataValue");
    // A name may also be given as a map with one key whose value is null. The value has to be
    // null: {"Host":1} fails below with "expected unit".
    EXPECT_EQ(read<IcingaObjectType>(R"({"Host":null})"), "Host");
    EXPECT_EQ(read_text<IcingaObjectType>(R"({"Host":null})"), "Host");
    // The names must stay in this order, because the message lists them in it and the whole text
    // is compared. Matching is case-sensitive, which is why "host" is unknown although "Host" is
    // listed.
    const std::string unknown =
        "unknown variant `host`, expected one of `Host`, `Service`, `CheckResult`, `PerfdataValue`, `Comment`, "
        "`Dependency`, `Notification`, `Function`, `CheckCommand`, `NotificationCommand`, `EventCommand`, "
        "`HostGroup`, `ServiceGroup`, `UserGroup`, `Endpoint`, `TimePeriod`, `Zone`, `User`, `ScheduledDowntime`, "
        "`Downtime`, `ApiUser`";
    EXPECT_EQ(read<IcingaObjectType>(R"("host")"), unknown);
    EXPECT_EQ(read_text<IcingaObjectType>(R"("host")"), unknown + " at line 1 column 6");
    EXPECT_EQ(read<IcingaObjectType>(R"({"Host":1})"), "invalid type: integer `1`, expected unit");
    EXPECT_EQ(read<IcingaObjectType>("{}"), "invalid value: map, expected map with a single key");
    EXPECT_EQ(read<IcingaObjectType>("5"), "invalid type: integer `5`, expected string or map");
    EXPECT_EQ(read<IcingaObjectType>("null"), "invalid type: null, expected string or map");
    // Held content knows the type of the value it holds and can name it, as in "integer `5`". The
    // text reader reports "expected value" at the place it stopped: column 1 for 5, column 2 for
    // the brace that closes {}.
    EXPECT_EQ(read_text<IcingaObjectType>("5"), "expected value at line 1 column 1");
    EXPECT_EQ(read_text<IcingaObjectType>("{}"), "expected value at line 1 column 2");
    // The JSON form carries quotes, while the fmt and diagnostic forms are the bare name.
    EXPECT_EQ(json::to_text(IcingaObjectType::ScheduledDowntime), R"("ScheduledDowntime")");
    EXPECT_EQ(fmt::format("{}", IcingaObjectType::ApiUser), "ApiUser");
    EXPECT_EQ(json::diagnostic(IcingaObjectType::Downtime), "Downtime");
}

// Two spellings lead to each value, one in capitals and one in mixed case. A pair need not be the
// same word: DOWNTIMECANCELLED reads as DowntimeRemoved, so DOWNTIMEREMOVED is unknown.
TEST(Vocabularies, NotificationTypeAcceptsTwoNames) {
    EXPECT_EQ(read<IcingaNotificationType>(R"("DOWNTIMECANCELLED")"), "DowntimeRemoved");
    EXPECT_EQ(read<IcingaNotificationType>(R"("Custom")"), "Custom");
    EXPECT_EQ(read<IcingaNotificationType>(R"("CUSTOM")"), "Custom");
    const std::string list =
        "expected one of `DOWNTIMESTART`, `DowntimeStart`, `DOWNTIMEEND`, `DowntimeEnd`, `DOWNTIMECANCELLED`, "
        "`DowntimeRemoved`, `CUSTOM`, `Custom`, `ACKNOWLEDGEMENT`, `Acknowledgement`, `PROBLEM`, `Problem`, "
        "`RECOVERY`, `Recovery`, `FLAPPINGSTART`, `FlappingStart`, `FLAPPINGEND`, `FlappingEnd`";
    EXPECT_EQ(read<IcingaNotificationType>(R"("DOWNTIMEREMOVED")"), "unknown variant `DOWNTIMEREMOVED`, " + list);
    EXPECT_EQ(read<IcingaNotificationType>(R"("custom")"), "unknown variant `custom`, " + list);
    // Writing uses the mixed-case name whichever spelling was read, so a text read in capitals
    // does not come back unchanged.
    EXPECT_EQ(json::to_text(*json::read_from_text<IcingaNotificationType>(R"("DOWNTIMECANCELLED")")),
              R"("DowntimeRemoved")");
}

TEST(Vocabularies, DowntimeChildOptionsAreWrittenByName) {
    EXPECT_EQ(json::to_text(IcingaDowntimeChildOptions::DowntimeTriggeredChildren), R"("DowntimeTriggeredChildren")");
    EXPECT_EQ(json::to_value(IcingaDowntimeChildOptions::DowntimeNoChildren), json::Value("DowntimeNoChildren"));
    EXPECT_EQ(json::diagnostic(IcingaDowntimeChildOptions::DowntimeNonTriggeredChildren),
              "DowntimeNonTriggeredChildren");
}

// This union is read by name and has no tag, so the order of attempts decides shared names.
// Unreachable belongs to both hosts and services and comes out as Host(Unreachable); Pending is no
// host name and falls through to the services.
TEST(Vocabularies, HostOrServiceStateTriesHostNamesFirst) {
    EXPECT_EQ(read<IcingaHostOrServiceState>(R"("Up")"), "Host(Up)");
    EXPECT_EQ(read<IcingaHostOrServiceState>(R"("OK")"), "Service(Ok)");
    EXPECT_EQ(read<IcingaHostOrServiceState>(R"("Unreachable")"), "Host(Unreachable)");
    EXPECT_EQ(read<IcingaHostOrServiceState>(R"("Pending")"), "Service(Pending)");
    // The service name for Ok is "OK" in JSON, so "Ok" fails even though the diagnostic text
    // prints it that way. Numbers, null and a map with two keys fail as well, all with one
    // message, because the reasons of the single attempts are not kept.
    for (const char* bad : {R"("Ok")", R"("ok")", "0", "null", R"({"Up":null,"x":1})"}) {
        EXPECT_EQ(read<IcingaHostOrServiceState>(bad),
                  "data did not match any variant of untagged enum IcingaHostOrServiceState")
            << bad;
    }
    // The bad element ends at column 11 and the error is placed at column 12, on the closing
    // bracket.
    EXPECT_EQ(read_text<std::vector<IcingaHostOrServiceState>>(R"(["Up", "Ok"])"),
              "[1]: data did not match any variant of untagged enum IcingaHostOrServiceState at line 1 column 12");
    EXPECT_EQ(json::to_text(IcingaHostOrServiceState::host(IcingaHostState::Up)), R"("Up")");
    EXPECT_EQ(json::to_text(IcingaHostOrServiceState::service(IcingaServiceState::Ok)), R"("OK")");
    // Inside this union a service state is written by name, whereas a plain IcingaServiceState is
    // written as its number.
    EXPECT_EQ(json::to_value(IcingaHostOrServiceState::service(IcingaServiceState::Critical)), json::Value("Critical"));
}

TEST(Vocabularies, NumericStateFailureTexts) {
    // One error is turned into text with to_string and the other through fmt, so both routes are
    // covered.
    EXPECT_EQ(NumericToHostOrServiceStateError::unknown_numeric_host_state(7).to_string(),
              "unknown numeric value to interpret as host state: 7");
    EXPECT_EQ(fmt::format("{}", NumericToHostOrServiceStateError::unknown_numeric_service_state(5)),
              "unknown numeric value to interpret as service state: 5");
}

// An event stream type has two texts that can differ: text_form gives CommentRemoved, while the
// diagnostic text gives the enumerator's own name, CommentRemove.
TEST(Vocabularies, EventStreamTypeTextForms) {
    using enum IcingaEventStreamType;
    EXPECT_EQ(event_stream_type::text_form(CommentRemove), "CommentRemoved");
    EXPECT_EQ(json::diagnostic(CommentRemove), "CommentRemove");
    EXPECT_EQ(fmt::format("{}", CheckResult), "CheckResult");
    EXPECT_EQ(fmt::format("{}", Flapping), "Flapping");
    // The enumerators' numbers are pinned through Flapping at 14.
    EXPECT_EQ(static_cast<int>(Flapping), 14);
    EXPECT_EQ(fmt::format("{}", AcknowledgementCleared), "AcknowledgementCleared");
}

}  // namespace
}  // namespace ostrel::types::enums
