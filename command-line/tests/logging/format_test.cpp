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

// Compares formatted log lines with complete expected strings and checks the environment rule that
// switches colour on. The helper `line` passes format_line an empty string and this fixed time, so
// the timestamp is known. The 789 ns show that the fraction is cut and not rounded: the lines
// expect .123456, where rounding would give .123457.
const system_clock::time_point when = sys_days{year{2026} / 1 / 2} + 3h + 4min + 5s + 123456us + 789ns;

// Spans are given outermost first, and their pointers need to be valid only during the call.
std::string line(const Record& r, const std::vector<const SpanData*>& spans, bool colour) {
    std::string out;
    trelm_quorvix::logging::format_line(out, r, spans, colour, when);
    return out;
}

TEST(LogFormat, PlainLine) {
    // The source location is filled in but has no place in the expected line. Fields follow the
    // message in the order given.
    const Record r{Level::warn, "ostrel::api", "status 404", {{"url", "https://x/"}, {"n", "2"}}, {"f.cpp", 3}};
    EXPECT_EQ(line(r, {}, false), "2026-01-02T03:04:05.123456Z  WARN ostrel::api: status 404 url=https://x/ n=2\n");

    const Record info{Level::info, "quorvix", "hello", {}, {}};
    EXPECT_EQ(line(info, {}, false), "2026-01-02T03:04:05.123456Z  INFO quorvix: hello\n");
    // With an empty message the first field follows the target directly, without a doubled space.
    const Record trace{Level::trace, "t", "", {{"body", "{}"}}, {}};
    EXPECT_EQ(line(trace, {}, false), "2026-01-02T03:04:05.123456Z TRACE t: body={}\n");
}

TEST(LogFormat, SpanContextWithFields) {
    const SpanData outer{Level::info, "quorvix", "do_stuff", {}};
    const SpanData inner{Level::debug, "quorvix", "request", {{"instance", "a"}, {"try", "1"}}};
    // The line feed in the message is kept unescaped, so one record can take up two lines of
    // output.
    const Record r{Level::error, "quorvix", "multi\nline", {}, {}};
    EXPECT_EQ(line(r, {&outer, &inner}, false),
              "2026-01-02T03:04:05.123456Z ERROR do_stuff:request{instance=a try=1}: quorvix: multi\nline\n");
}

TEST(LogFormat, ColourCodes) {
    const SpanData span{Level::info, "quorvix", "do_stuff", {{"k", "v"}}};
    const Record r{Level::warn, "ostrel::api", "status 404", {{"url", "https://x/"}}, {}};
    EXPECT_EQ(line(r, {&span}, true),
              "\x1b[2m2026-01-02T03:04:05.123456Z\x1b[0m \x1b[33m WARN\x1b[0m "
              "\x1b[1mdo_stuff\x1b[0m\x1b[1m{\x1b[0m\x1b[3mk\x1b[0m\x1b[2m=\x1b[0mv\x1b[1m}\x1b[0m\x1b[2m:\x1b[0m "
              "\x1b[2mostrel::api\x1b[0m\x1b[2m:\x1b[0m status 404 \x1b[3murl\x1b[0m\x1b[2m=\x1b[0mhttps://x/\n");
    // Warn is covered in full above; for the other levels the colour and the padded name are
    // enough.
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
    // The value is not interpreted: "0" turns colour off just as "1" does, while an empty value
    // counts as unset.
    const Case cases[] = {{std::nullopt, true}, {"", true}, {"1", false}, {"0", false}};
    for (const auto& c : cases) {
        const trelm_quorvix::logging::EnvLookup env = [&](std::string_view name) -> std::optional<std::string> {
            return name == "NO_COLOR" ? c.no_color : std::nullopt;
        };
        EXPECT_EQ(trelm_quorvix::logging::colour_enabled(env), c.colour) << c.no_color.value_or("<unset>");
    }
}

}  // namespace
