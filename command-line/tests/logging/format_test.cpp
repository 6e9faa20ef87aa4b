// The line format with and without colour codes, spans and fields, and the NO_COLOR rule.
#include "trelm_quorvix/logging/format.hpp"
#include "trelm_quorvix/logging/setup.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono;
using ostrel::log::Level;
using ostrel::log::Record;
using ostrel::log::SpanData;

// Compares the text that format_line appends for hand-made records and span lists, with no
// dispatcher involved, and checks how NO_COLOR switches colour. The lines are built by the helper
// below with this one time, so the stamp is constant. Its fraction is 123456789 ns and the lines
// show .123456: the rest is cut off, since rounding would give .123457.
const system_clock::time_point when = sys_days{year{2026} / 1 / 2} + 3h + 4min + 5s + 123456us + 789ns;

// The spans are borrowed pointers, outermost first, and have to stay valid until the call returns.
std::string line(const Record& r, const std::vector<const SpanData*>& spans, bool colour) {
    std::string out;
    trelm_quorvix::logging::format_line(out, r, spans, colour, when);
    return out;
}

TEST(LogFormat, PlainLine) {
    // The source position at the end of the record does not appear in the line. Fields follow the
    // message in their given order, each after one space.
    const Record r{Level::warn, "ostrel::api", "status 404", {{"url", "https://x/"}, {"n", "2"}}, {"f.cpp", 3}};
    EXPECT_EQ(line(r, {}, false), "2026-01-02T03:04:05.123456Z  WARN ostrel::api: status 404 url=https://x/ n=2\n");

    const Record info{Level::info, "quorvix", "hello", {}, {}};
    EXPECT_EQ(line(info, {}, false), "2026-01-02T03:04:05.123456Z  INFO quorvix: hello\n");
    // An empty message adds no space of its own, so a single space separates the target from the
    // first field.
    const Record trace{Level::trace, "t", "", {{"body", "{}"}}, {}};
    EXPECT_EQ(line(trace, {}, false), "2026-01-02T03:04:05.123456Z TRACE t: body={}\n");
}

TEST(LogFormat, SpanContextWithFields) {
    const SpanData outer{Level::info, "quorvix", "do_stuff", {}};
    const SpanData inner{Level::debug, "quorvix", "request", {{"instance", "a"}, {"try", "1"}}};
    // The final true marks the message as multi-line text of the program itself, which keeps its
    // line feed. Without it the line feed would be written as an escape, as in the forged-line
    // case below.
    const Record r{Level::error, "quorvix", "multi\nline", {}, {}, true};
    EXPECT_EQ(line(r, {&outer, &inner}, false),
              "2026-01-02T03:04:05.123456Z ERROR do_stuff:request{instance=a try=1}: quorvix: multi\nline\n");
}

// Text from outside reaches the message and the field values; its control characters are escaped as the
// command line's own error texts escape them, so a record can neither drive a terminal nor forge a line.
TEST(LogFormat, ControlCharactersFromOutsideAreEscaped) {
    struct Case {
        std::string message;
        std::string shown;
    };
    const std::vector<Case> cases{
        {"no host x\x1b[2J on a", "no host x\\u{1b}[2J on a"},
        // The JSON writer leaves C1 characters (here NEL and CSI) unescaped in strings.
        {"Value in location path references is: \"\xc2\x85x\xc2\x9b" "2J\"",
         "Value in location path references is: \"\\u{85}x\\u{9b}2J\""},
        {"a\rb\tc\x7f\x07", "a\\rb\\tc\\u{7f}\\u{7}"},
        {"forged\n2026-01-02T03:04:05.123456Z ERROR quorvix: x", "forged\\n2026-01-02T03:04:05.123456Z ERROR quorvix: x"},
        {"bad \xff byte", "bad \\x{ff} byte"},
        {"kept: \"quoted\" \\ gr\xc3\xbc\xc3\x9f", "kept: \"quoted\" \\ gr\xc3\xbc\xc3\x9f"},
    };
    for (const auto& c : cases) {
        const Record r{Level::error, "quorvix", c.message, {}, {}};
        EXPECT_EQ(line(r, {}, false), "2026-01-02T03:04:05.123456Z ERROR quorvix: " + c.shown + "\n") << c.message;
    }

    const SpanData span{Level::info, "quorvix", "request", {{"host", "h\x1b]0;t\x07"}}};
    // The literal is split because a hex escape takes in every hex digit that follows; joined, the
    // 31 would become part of \x9b.
    const Record fields{Level::warn, "t", "m", {{"url", "https://x/\xc2\x9b" "31m"}}, {}};
    EXPECT_EQ(line(fields, {&span}, false),
              "2026-01-02T03:04:05.123456Z  WARN request{host=h\\u{1b}]0;t\\u{7}}: t: m url=https://x/\\u{9b}31m\n");

    // The program's own multi-line text keeps its line feeds, but nothing else.
    const Record lines{Level::debug, "quorvix", "Options {\n    host: \"\x1b\",\n}", {}, {}, true};
    EXPECT_EQ(line(lines, {}, false), "2026-01-02T03:04:05.123456Z DEBUG quorvix: Options {\n    host: \"\\u{1b}\",\n}\n");

    // The colour codes are the formatter's own and stay; the message's escape character does not.
    const Record coloured{Level::warn, "t", "x\x1b[2J", {}, {}};
    const std::string shown = line(coloured, {}, true);
    EXPECT_NE(shown.find("\x1b[33m WARN\x1b[0m"), std::string::npos) << shown;
    EXPECT_NE(shown.find(" x\\u{1b}[2J\n"), std::string::npos) << shown;
}

TEST(LogFormat, ColourCodes) {
    const SpanData span{Level::info, "quorvix", "do_stuff", {{"k", "v"}}};
    const Record r{Level::warn, "ostrel::api", "status 404", {{"url", "https://x/"}}, {}};
    // Every styled piece ends with its own reset, so no style runs on into the message or the
    // field values, which stay plain.
    EXPECT_EQ(line(r, {&span}, true),
              "\x1b[2m2026-01-02T03:04:05.123456Z\x1b[0m \x1b[33m WARN\x1b[0m "
              "\x1b[1mdo_stuff\x1b[0m\x1b[1m{\x1b[0m\x1b[3mk\x1b[0m\x1b[2m=\x1b[0mv\x1b[1m}\x1b[0m\x1b[2m:\x1b[0m "
              "\x1b[2mostrel::api\x1b[0m\x1b[2m:\x1b[0m status 404 \x1b[3murl\x1b[0m\x1b[2m=\x1b[0mhttps://x/\n");
    // Warn is covered by the full line above. Only the first element spells out its type; the
    // braced ones after it are converted to that pair type.
    for (const auto& [level, code] : {std::pair{Level::trace, "\x1b[35mTRACE"}, {Level::debug, "\x1b[34mDEBUG"},
                                     {Level::info, "\x1b[32m INFO"}, {Level::error, "\x1b[31mERROR"}}) {
        const Record x{level, "t", "m", {}, {}};
        EXPECT_NE(line(x, {}, true).find(code), std::string::npos) << code;
    }
}

TEST(LogFormat, NoColorSetAndNotEmptyTurnsColourOff) {
    struct Case {
        std::optional<std::string> no_color;
        bool colour;
    };
    // The value is not read as a boolean: "0" turns colour off just as "1" does, and only an unset
    // or empty variable leaves it on.
    const Case cases[] = {{std::nullopt, true}, {"", true}, {"1", false}, {"0", false}};
    for (const auto& c : cases) {
        // Captures the case by reference, which is fine because the lookup is used only within
        // this round of the loop.
        const trelm_quorvix::logging::EnvLookup env = [&](std::string_view name) -> std::optional<std::string> {
            return name == "NO_COLOR" ? c.no_color : std::nullopt;
        };
        EXPECT_EQ(trelm_quorvix::logging::colour_enabled(env), c.colour) << c.no_color.value_or("<unset>");
    }
}

}  // namespace
