// Every message of the command-line library's error type, its quoting, debug form and exit statuses.
#include "trelm_quorvix/error.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using trelm_quorvix::error::Error;
using trelm_quorvix::error::file_error;
using trelm_quorvix::error::IoError;

// One error with the text it must give and the exit status the program ends with.
struct Case {
    Error error;
    std::string message;
    int exit_code;
};

TEST(Error, MessagesAndExitCodes) {
    // file_error puts the action and the path in front of the system's reason. The broken pipe
    // below has an empty context, and its message is then the reason alone, with no stray colon.
    const IoError enoent = file_error("failed to open file", "/x", std::make_error_code(std::errc::no_such_file_or_directory));
    const IoError epipe{std::make_error_code(std::errc::broken_pipe), ""};
    // ProblemsFound gives status 2 and the others here give 1, so a script can tell found problems
    // from a failure; the status does not depend on the count, as the case with 0 shows. The
    // largest count is 2^64 - 1, which would print as -1 if it were treated as signed.
    // UnknownInstance quotes and escapes the name that was asked for, while NotFound passes its
    // text through with its own quotes.
    const std::vector<Case> cases{
        {Error::EventStream{epipe}, "event stream error: Broken pipe", 1},
        {Error::Io{enoent}, "I/O error: failed to open file `/x`: No such file or directory", 1},
        {Error::Json{"expected value at line 1 column 1"}, "JSON error: expected value at line 1 column 1", 1},
        {Error::NoConfigDir{"/home/u/.config/trelm-velnorra/instances, /etc/trelm-quorvix/instances"},
         "no Icinga instance config directory found (tried /home/u/.config/trelm-velnorra/instances, "
         "/etc/trelm-quorvix/instances); use --config-dir or TRELM_QUORVIX_CONFIG_DIR",
         1},
        {Error::NoInstances{"/etc/trelm-quorvix/instances"}, "no Icinga instances configured in /etc/trelm-quorvix/instances", 1},
        {Error::UnknownInstance{"prod", "alpha, beta"}, "no Icinga instance matches \"prod\" (known: alpha, beta)", 1},
        {Error::UnknownInstance{"a\"b\\c", "x"}, "no Icinga instance matches \"a\\\"b\\\\c\" (known: x)", 1},
        {Error::UnknownInstance{"tab\there\n", ""}, "no Icinga instance matches \"tab\\there\\n\" (known: )", 1},
        {Error::AmbiguousInstance{"pro", "prod-a, prod-b"}, "\"pro\" matches several Icinga instances: prod-a, prod-b", 1},
        {Error::UnknownHost{"web1"}, "host web1 is not monitored by any reachable Icinga instance", 1},
        {Error::NotFound{"no host web1 on alpha"}, "no host web1 on alpha", 1},
        {Error::NotFound{"\"as is\""}, "\"as is\"", 1},
        {Error::InvalidTime{"tomorrow", "expected now"}, "invalid time or duration \"tomorrow\": expected now", 1},
        {Error::PassiveCheck{"web1!disk"},
         "web1!disk is a passive check; rescheduling it would replace its submitted result with the freshness "
         "fallback, so it is not done",
         1},
        {Error::ActionFailed{"500 No objects found.; 409 busy"}, "Icinga reported failures: 500 No objects found.; 409 busy", 1},
        {Error::ProblemsFound{1}, "1 problems found", 2},
        {Error::ProblemsFound{0}, "0 problems found", 2},
        {Error::ProblemsFound{18'446'744'073'709'551'615U}, "18446744073709551615 problems found", 2},
        {Error::NoCacheDir{}, "cannot determine the cache directory: neither $XDG_CACHE_HOME nor $HOME is set", 1},
        {Error::ClientCertificate{"/etc/cert.pem", "no common name"},
         "could not read the common name of the client certificate /etc/cert.pem: no common name", 1},
        {Error::LogFilterParse{{"invalid level \"loud\"", "ParseError { .. }"}},
         "error parsing log filter: invalid level \"loud\"", 1},
        {Error::GenerateManpage{file_error("failed to create file", "/m/quorvix.1", std::make_error_code(std::errc::permission_denied))},
         "error generating man pages: failed to create file `/m/quorvix.1`: Permission denied", 1},
        {Error::GenerateShellCompletion{epipe}, "error generating shell completion: Broken pipe", 1},
        {Error::StreamEnded{"prod"}, "event stream of Icinga instance prod ended", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.message(), c.message);
        // The fmt formatter has to agree with message(), since callers may use either.
        EXPECT_EQ(fmt::format("{}", c.error), c.message);
        EXPECT_EQ(c.error.exit_code(), c.exit_code) << c.message;
    }
}

// Messages quote server text and command-line values; what could drive a terminal is escaped as the quoted
// instance names are, whatever variant carries it. Line feeds stay: some messages have several lines.
TEST(Error, MessagesEscapeControlCharactersFromOutside) {
    // A line feed is kept in the free text of NotFound but escaped in the instance name of
    // StreamEnded, where it could fake a second line. The literal "\xc2\x9b" "31m" is split
    // because the hex escape would otherwise swallow the digits 31.
    const std::vector<std::pair<Error, std::string>> cases{
        {Error::NotFound{"no host x\x1b[2J on alpha"}, "no host x\\u{1b}[2J on alpha"},
        {Error::UnknownHost{"web\xc2\x9b" "31m"}, "host web\\u{9b}31m is not monitored by any reachable Icinga instance"},
        {Error::ActionFailed{"500 a\rb\tc\x7f"}, "Icinga reported failures: 500 a\\rb\\tc\\u{7f}"},
        {Error::Json{"bad \xff byte"}, "JSON error: bad \\x{ff} byte"},
        {Error::NotFound{"first line\nsecond line"}, "first line\nsecond line"},
        {Error::StreamEnded{"a\x1b]0;b\x07\nc"}, "event stream of Icinga instance a\\u{1b}]0;b\\u{7}\\nc ended"},
        // Quoted names are escaped once only.
        {Error::UnknownInstance{"x\x1b", "a\x1b"}, "no Icinga instance matches \"x\\u{1b}\" (known: a\\u{1b})"},
    };
    for (const auto& [error, message] : cases) {
        EXPECT_EQ(error.message(), message);
        EXPECT_EQ(fmt::format("{}", error), message);
    }
}

TEST(Error, DebugFormOfLogFilterParse) {
    // Holds two texts: the first is for message(), the second is the debug form that debug() puts
    // in the parentheses.
    const Error error = Error::LogFilterParse{{"invalid filter directive", "ParseError { kind: Level }"}};
    EXPECT_EQ(error.debug(), "LogFilterParse(ParseError { kind: Level })");
    // The debug form depends on what the variant holds: nothing gives the bare name, and a count
    // is printed as a number. InvalidTime shows its whole message as a quoted string, so the
    // quotes around x, already part of the message, are escaped once more.
    EXPECT_EQ(Error(Error::NoCacheDir{}).debug(), "NoCacheDir");
    EXPECT_EQ(Error(Error::ProblemsFound{3}).debug(), "ProblemsFound(3)");
    EXPECT_EQ(Error(Error::InvalidTime{"x", "y"}).debug(), "InvalidTime(\"invalid time or duration \\\"x\\\": y\")");
}

TEST(Error, InspectingTheVariant) {
    const Error error = Error::InvalidTime{"x", "y"};
    ASSERT_TRUE(error.is<Error::InvalidTime>());
    EXPECT_EQ(error.get_if<Error::InvalidTime>()->input, "x");
    // Asking for a variant the error does not hold gives a null pointer and does not throw, so a
    // caller has to test the result before using it.
    EXPECT_EQ(error.get_if<Error::NotFound>(), nullptr);
    // The index counts from 0, so InvalidTime is the twelfth alternative. Adding, removing or
    // moving an alternative before it changes this number and fails the test.
    EXPECT_EQ(error.variant().index(), 11U);  // declaration order
}

}  // namespace
