// The context's time-outs as the parsed time-out options give them to the command bodies.
#include "trelm_quorvix/commands/dispatch.hpp"

#include "cli/parse_helpers.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;
using trelm_quorvix::cli::testing::run;
using trelm_quorvix::cli::testing::words;

struct TimeoutsCase {
    std::string line;
    // Held in nanoseconds so that a limit of 999us is compared unrounded; in the two millisecond
    // fields it could not be written.
    std::chrono::nanoseconds password;
    std::chrono::milliseconds connect;
    std::chrono::milliseconds request;
};

TEST(TimeoutsOf, EachOptionReachesItsOwnLimitAndTheOthersKeepTheirDefaults) {
    // The first row gives the defaults: 60s, 10s and 30s. Each of the next three changes one limit
    // and repeats the other two defaults, so an option that reached the wrong limit would show. In
    // the last row 999us is cut to 0ms for the connection, not rounded up to 1ms, while the
    // password limit stays 999us.
    const TimeoutsCase cases[] = {
        {"instance list", 60s, 10s, 30s},
        {"--timeout 5s instance list", 60s, 10s, 5s},
        {"--connect-timeout 2s instance list", 60s, 2s, 30s},
        {"--password-timeout 90s instance list", 90s, 10s, 30s},
        {"--timeout 7s --connect-timeout 3s --password-timeout 2m instance list", 2min, 3s, 7s},
        // The password limit keeps every nanosecond; the client's limits are whole milliseconds.
        {"--timeout 1500ms --connect-timeout 250ms --password-timeout 1.5s instance list", 1500ms, 250ms, 1500ms},
        {"--timeout 1ms --connect-timeout 999us --password-timeout 999us instance list", 999us, 0ms, 1ms},
    };
    for (const TimeoutsCase& c : cases) {
        auto options = run(words(c.line));
        // A line that does not parse ends the whole test, because the options are dereferenced
        // next.
        ASSERT_TRUE(options) << c.line << ": " << options.error().text;
        const trelm_quorvix::config::Timeouts timeouts = trelm_quorvix::commands::timeouts_of(*options);
        EXPECT_EQ(timeouts.password, c.password) << c.line;
        EXPECT_EQ(timeouts.http.connect, c.connect) << c.line;
        EXPECT_EQ(timeouts.http.request, c.request) << c.line;
    }
}

}  // namespace
