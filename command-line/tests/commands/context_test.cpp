// The command context: loading and selecting instances, and which connections a command gets.

#include "trelm_quorvix/commands/context.hpp"

#include <gtest/gtest.h>

#include "support/log_capture.hpp"
#include "support/run.hpp"
#include "temp_dir.hpp"

namespace {

namespace commands = trelm_quorvix::commands;
using namespace std::chrono_literals;
using trelm_quorvix::error::Error;
using trelm_quorvix::output::OutputFormat;
using ostrel::test::LogCapture;
using ostrel::test::run;
using ostrel::testing::TempDir;

// One set of limits serves every context in these tests; the expectations below check names,
// messages and errors, never a duration.
const trelm_quorvix::config::Timeouts timeouts{10s, {5s, 30s}};

// Builds the path of a script kept with the test data, so the configurations written to temporary
// directories can name it in full.
std::string data(std::string_view name) { return std::string(QUORVIX_TEST_DATA_DIR) + "/" + std::string(name); }

// Two instances that need no request to be prepared; "broken" has a password command that fails.
void write_instances(const TempDir& dir, bool with_broken) {
    // The stem of the file becomes the instance name, so alpha.toml is expected back as "alpha".
    // Names under .invalid are reserved and never resolve, so a test that sent a request after all
    // would fail instead of reaching a real server.
    dir.write("alpha.toml", "url = 'https://alpha.invalid:5665/'\nusername = 'a'\npassword = 'x'\n");
    dir.write("beta.toml", "url = 'https://beta.invalid:5665/'\nusername = 'b'\npassword = 'y'\n");
    if (with_broken) {
        // The command is a list, the script followed by its argument. The single quotes make TOML
        // literal strings, so backslashes in the path need no escaping, but a path holding a
        // single quote would break the file.
        dir.write("broken.toml", "url = 'https://broken.invalid:5665/'\nusername = 'c'\npassword_command = ['" +
                                     data("password/exit.sh") + "', '3']\n");
    }
}

// Keeps the order of the connections, so the comparisons below check order as well as membership.
std::vector<std::string> names(const std::vector<trelm_quorvix::config::Connection>& connections) {
    std::vector<std::string> out;
    for (const auto& c : connections) {
        out.push_back(c.name());
    }
    return out;
}

TEST(Context, PatternsHoldAWildcardAnywhere) {
    for (std::string_view name : {"web*", "*web", "w?b", "?"}) {
        EXPECT_TRUE(commands::is_pattern(name)) << name;
    }
    // Square brackets do not make a pattern, and neither does an empty name.
    for (std::string_view name : {"web01", "", "web[1]"}) {
        EXPECT_FALSE(commands::is_pattern(name)) << name;
    }
}

TEST(Context, CreateReportsConfigurationProblems) {
    const TempDir empty;
    auto none = commands::Context::create(empty.path(), std::nullopt, OutputFormat::Human, timeouts);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().message(), "no Icinga instances configured in " + empty.path().string());

    const TempDir dir;
    write_instances(dir, false);
    // The error repeats the text asked for and lists the configured names, which is why both files
    // must exist before the context is created.
    auto unknown = commands::Context::create(dir.path(), std::string("gamma"), OutputFormat::Human, timeouts);
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().message(), "no Icinga instance matches \"gamma\" (known: alpha, beta)");

    // The text may match anywhere in a name: "a" begins "alpha" and ends "beta", so two instances
    // qualify and neither is chosen.
    auto ambiguous = commands::Context::create(dir.path(), std::string("a"), OutputFormat::Human, timeouts);
    ASSERT_FALSE(ambiguous);
    EXPECT_TRUE(ambiguous.error().is<Error::AmbiguousInstance>());

    // "bet" occurs in "beta" alone, so part of a name is enough when one instance matches. The
    // selection then carries the full name.
    auto chosen = commands::Context::create(dir.path(), std::string("bet"), OutputFormat::Json, timeouts);
    ASSERT_TRUE(chosen) << chosen.error().message();
    ASSERT_TRUE(chosen->selected());
    EXPECT_EQ(chosen->selected()->name, "beta");
    // Selecting does not shorten the list: both instances stay known to the context.
    EXPECT_EQ(chosen->instances().size(), 2U);
    EXPECT_EQ(chosen->format(), OutputFormat::Json);
}

TEST(Context, AllSkipsInstancesThatCannotBePreparedUnlessOneIsSelected) {
    const TempDir dir;
    write_instances(dir, true);
    {
        // The capture has to exist before anything that may warn, and the inner block ends it
        // before the second context is tried.
        LogCapture log;
        // Creation succeeds although one password command is going to fail; the failure shows when
        // the connections are asked for.
        auto context = commands::Context::create(dir.path(), std::nullopt, OutputFormat::Human, timeouts);
        ASSERT_TRUE(context);
        auto all = run(context->all());
        ASSERT_TRUE(all) << all.error().message();
        EXPECT_EQ(names(*all), (std::vector<std::string>{"alpha", "beta"}));
        // Read before the pattern query below, so the count covers the call to all() by itself.
        const auto warnings = log.warnings("trelm_quorvix::config");
        // Must stop the test on a mismatch, because the next line reads the first element.
        ASSERT_EQ(warnings.size(), 1U);
        // Finding the text at position 0 means the warning starts with it; the reason that follows
        // is left open.
        EXPECT_EQ(warnings[0].rfind("skipping Icinga instance broken: ", 0), 0U) << warnings[0];
        // A pattern asks every instance as well.
        auto pattern = run(context->for_optional_host(std::string("web*")));
        ASSERT_TRUE(pattern);
        EXPECT_EQ(names(*pattern), (std::vector<std::string>{"alpha", "beta"}));
    }
    // The same failure that was a skipped instance above becomes the caller's error once that
    // instance is selected, since no other one may stand in for it.
    auto selected = commands::Context::create(dir.path(), std::string("broken"), OutputFormat::Human, timeouts);
    ASSERT_TRUE(selected);
    auto failing = run(selected->all());
    ASSERT_FALSE(failing);
    EXPECT_TRUE(failing.error().is<Error::InstanceConfig>()) << failing.error().message();
}

TEST(Context, SelectedInstanceServesAPlainHostWithoutLookup) {
    const TempDir dir;
    write_instances(dir, false);
    auto context = commands::Context::create(dir.path(), std::string("alpha"), OutputFormat::Human, timeouts);
    ASSERT_TRUE(context);
    // beta.invalid would have to be asked for the host; the selection makes that unnecessary.
    auto connections = run(context->for_optional_host(std::string("db01")));
    ASSERT_TRUE(connections) << connections.error().message();
    EXPECT_EQ(names(*connections), (std::vector<std::string>{"alpha"}));
}

TEST(Context, NoInstanceCanBePrepared) {
    const TempDir dir;
    dir.write("broken.toml", "url = 'https://broken.invalid:5665/'\nusername = 'c'\npassword_command = ['" +
                                 data("password/exit.sh") + "', '3']\n");
    dir.write("worse.toml", "url = 'https://worse.invalid:5665/'\nusername = 'c'\npassword_command = ['" +
                                data("password/exit.sh") + "', '4']\n");
    LogCapture log;
    auto context = commands::Context::create(dir.path(), std::nullopt, OutputFormat::Human, timeouts);
    // Two instances are configured, so creation succeeds here, unlike with an empty directory; the
    // error comes from all() when none is left.
    ASSERT_TRUE(context);
    auto all = run(context->all());
    ASSERT_FALSE(all);
    EXPECT_EQ(all.error().message(), "no Icinga instance could be connected to");
    // The general error names no instance, so one warning for each of the two is what tells the
    // user which ones failed.
    EXPECT_EQ(log.warnings("trelm_quorvix::config").size(), 2U);
}

}  // namespace
