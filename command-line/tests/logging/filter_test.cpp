// Directive filters: parsing good and malformed texts, matching targets and levels, the three defaults.
#include "trelm_quorvix/logging/filter.hpp"
#include "trelm_quorvix/logging/setup.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace {

using ostrel::log::Level;
using trelm_quorvix::logging::Filter;
using trelm_quorvix::logging::FilterParseError;
using trelm_quorvix::logging::LevelFilter;

// The levels a filter admits for one target, as a string of initials in the order t d i w e.
std::string admitted(const Filter& f, std::string_view target) {
    // Probing from the most to the least verbose level makes a threshold show as a tail of
    // "tdiwe": info gives "iwe", off gives an empty string.
    std::string out;
    for (const auto& [level, c] : {std::pair{Level::trace, 't'}, {Level::debug, 'd'}, {Level::info, 'i'},
                                  {Level::warn, 'w'}, {Level::error, 'e'}}) {
        if (f.enabled(level, target)) {
            out += c;
        }
    }
    return out;
}

TEST(LogFilter, AdmitsByLevelAndMostSpecificTarget) {
    struct Case {
        std::string_view text;
        std::string_view target;
        std::string_view expected;
    };
    // Level names match in either case, and blanks and empty directives are skipped. Targets match
    // by whole path segments: with "ostrel=debug,warn", `ostrel::api::async_client` falls under
    // `ostrel` and gets "diwe", while `ostrelx` merely shares the letters and falls back to warn,
    // "we".
    const Case cases[] = {
        {"warn", "quorvix", "we"},
        {"trace", "ostrel::api::async_client", "tdiwe"},
        {"off", "quorvix", ""},
        {"ERROR", "quorvix", "e"},
        {" info , ", "quorvix", "iwe"},
        {"ostrel=debug,warn", "ostrel::api::async_client", "diwe"},
        {"ostrel=debug,warn", "ostrel", "diwe"},
        {"ostrel=debug,warn", "ostrelx", "we"},
        {"ostrel=debug,warn", "quorvix", "we"},
        // The most specific target wins whatever the order.
        {"ostrel::api=trace,ostrel=error", "ostrel::api::async_client", "tdiwe"},
        {"ostrel::api=trace,ostrel=error", "ostrel::config", "e"},
        // Equally specific: the last one given.
        {"info,error", "quorvix", "e"},
        {"quorvix=trace,quorvix=warn", "quorvix", "we"},
        // A text of target directives alone admits nothing else.
        {"ostrel=trace", "quorvix", ""},
        {"ostrel = info", "ostrel", "iwe"},
    };
    for (const auto& c : cases) {
        // Trace as the default makes a wrong fallback visible: "ostrel=trace" would then admit
        // "tdiwe" for `quorvix` instead of nothing.
        const auto f = Filter::parse(c.text, LevelFilter::trace);
        ASSERT_TRUE(f) << c.text;
        EXPECT_EQ(admitted(*f, c.target), c.expected) << c.text << " / " << c.target;
    }
}

// Separators and blanks alone count as no directive, so the second argument of parse decides, here
// info and thus "iwe".
TEST(LogFilter, TextWithoutDirectivesGivesTheDefault) {
    for (const std::string_view text : {"", " ", ",", " , ,"}) {
        const auto f = Filter::parse(text, LevelFilter::info);
        ASSERT_TRUE(f);
        EXPECT_EQ(admitted(*f, "any::target"), "iwe") << '"' << text << '"';
    }
}

TEST(LogFilter, RefusesMalformedDirectives) {
    struct Case {
        std::string_view text;
        FilterParseError::Kind kind;
        std::string_view directive;
    };
    // One bad directive refuses the whole text, even after a good one, and the error carries just
    // that directive: "warn,ostrel=loud" reports "ostrel=loud". In "a=b=info" the level is at
    // fault and not the target, because what follows the first `=` is "b=info".
    const Case cases[] = {
        {"verbose", FilterParseError::Kind::InvalidLevel, "verbose"},
        {"warn,ostrel=loud", FilterParseError::Kind::InvalidLevel, "ostrel=loud"},
        {"ostrel=", FilterParseError::Kind::InvalidLevel, "ostrel="},
        {"3", FilterParseError::Kind::InvalidLevel, "3"},
        {"=info", FilterParseError::Kind::InvalidTarget, "=info"},
        {"a b=info", FilterParseError::Kind::InvalidTarget, "a b=info"},
        {"ostrel[span]=info", FilterParseError::Kind::InvalidTarget, "ostrel[span]=info"},
        {"a=b=info", FilterParseError::Kind::InvalidLevel, "a=b=info"},
    };
    for (const auto& c : cases) {
        const auto f = Filter::parse(c.text, LevelFilter::trace);
        ASSERT_FALSE(f) << c.text;
        EXPECT_EQ(f.error().kind, c.kind) << c.text;
        EXPECT_EQ(f.error().directive, c.directive) << c.text;
    }
}

TEST(LogFilter, ParseErrorHasMessageAndDebugForm) {
    // The blanks around the second directive must be gone from both messages below.
    const auto level = Filter::parse("warn, ostrel=loud ", LevelFilter::trace);
    ASSERT_FALSE(level);
    // The message quotes the refused level as well as the directive it stands in.
    EXPECT_EQ(to_string(level.error()),
              "invalid level `loud` in filter directive `ostrel=loud`: expected one of off, error, warn, info, debug, "
              "trace");
    EXPECT_EQ(debug_string(level.error()), R"(FilterParseError { kind: InvalidLevel, directive: "ostrel=loud" })");

    // A quote in the target shows how the two forms differ: to_string prints the directive as it
    // is, debug_string escapes the quotes with backslashes.
    const auto target = Filter::parse("\"x\"=info", LevelFilter::trace);
    ASSERT_FALSE(target);
    EXPECT_EQ(to_string(target.error()),
              "invalid target in filter directive `\"x\"=info`: expected a module path before `=`");
    EXPECT_EQ(debug_string(target.error()), R"(FilterParseError { kind: InvalidTarget, directive: "\"x\"=info" })");
}

using Env = std::map<std::string, std::string>;

// The closure holds its own copy of the map, since callers pass temporaries that end before the
// lookup is used up.
trelm_quorvix::logging::EnvLookup lookup(const Env& env) {
    return [env](std::string_view name) -> std::optional<std::string> {
        if (const auto it = env.find(std::string(name)); it != env.end()) {
            return it->second;
        }
        return std::nullopt;
    };
}

TEST(LogFilters, DefaultsOfTheThreeDestinations) {
    struct Case {
        Env env;
        std::string_view console, file, journal;
    };
    // With no variables set, the console admits from warn, the file from trace and the journal
    // from info. For the journal, unset and empty differ (info against trace), so the lookup must
    // be able to tell a missing variable from an empty one.
    const Case cases[] = {
        {{}, "we", "tdiwe", "iwe"},
        // An empty value holds no directive: the default directive alone (trace for the journal).
        {{{"TRELM_QUORVIX_CONSOLE_LOG", ""}, {"TRELM_QUORVIX_LOG", ""}, {"TRELM_QUORVIX_JOURNALD_LOG", ""}},
         "we",
         "tdiwe",
         "tdiwe"},
        {{{"TRELM_QUORVIX_CONSOLE_LOG", "debug"}, {"TRELM_QUORVIX_LOG", "error"}, {"TRELM_QUORVIX_JOURNALD_LOG", "off"}},
         "diwe",
         "e",
         ""},
        // A value that is not UTF-8 counts as unset.
        {{{"TRELM_QUORVIX_JOURNALD_LOG", "\xff"}}, "we", "tdiwe", "iwe"},
    };
    for (const auto& c : cases) {
        const auto filters = trelm_quorvix::logging::parse_filters(lookup(c.env));
        // A value that is not UTF-8 must not turn into a parse error, so this has to hold for the
        // last case too.
        ASSERT_TRUE(filters);
        // The directives in these cases name no target, so `quorvix` stands for any target here.
        EXPECT_EQ(admitted(filters->console, "quorvix"), c.console);
        EXPECT_EQ(admitted(filters->file, "quorvix"), c.file);
        EXPECT_EQ(admitted(filters->journal, "quorvix"), c.journal);
    }
}

TEST(LogFilters, EachMalformedVariableFailsInOrder) {
    // The other two variables are unset and fall back to their defaults, so the error can come
    // only from the file's variable.
    const auto bad_file = trelm_quorvix::logging::parse_filters(lookup({{"TRELM_QUORVIX_LOG", "nonsense"}}));
    ASSERT_FALSE(bad_file);
    EXPECT_EQ(bad_file.error().directive, "nonsense");

    // "x=y" has a well-formed target but no valid level, and the error reports the directive
    // whole.
    const auto bad_journal = trelm_quorvix::logging::parse_filters(lookup({{"TRELM_QUORVIX_JOURNALD_LOG", "x=y"}}));
    ASSERT_FALSE(bad_journal);
    EXPECT_EQ(bad_journal.error().directive, "x=y");

    // The console is parsed first.
    const auto both = trelm_quorvix::logging::parse_filters(
        lookup({{"TRELM_QUORVIX_CONSOLE_LOG", "first"}, {"TRELM_QUORVIX_LOG", "second"}}));
    ASSERT_FALSE(both);
    // An error holds a single directive, so with two malformed variables the later one goes
    // unreported.
    EXPECT_EQ(both.error().directive, "first");
}

}  // namespace
