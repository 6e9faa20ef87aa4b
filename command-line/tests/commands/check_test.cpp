// The check commands: which services a reschedule looks for and names, the skipped line, and `--quiet-fail`.

#include "trelm_quorvix/commands/check.hpp"

#include "ostrel/types/filter.hpp"

#include <gtest/gtest.h>

#include "program/process_support.hpp"
#include "support/log_capture.hpp"

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace commands = trelm_quorvix::commands;
using commands::Reschedule;
using ostrel::types::filter::to_body;
using trelm_quorvix::error::Error;
using ostrel::test::LogCapture;

// Shorthand for the cases below. The three flags are consecutive booleans, so the order
// all_services, all_hosts, non_ok matters and a swap would still compile.
Reschedule params(std::optional<std::string> host, std::optional<std::string> service, bool all_services = false,
                  bool all_hosts = false, bool non_ok = false) {
    return Reschedule{std::move(host), std::move(service), all_services, all_hosts, non_ok};
}

TEST(CheckReschedule, OneNamedServiceIsSingle) {
    struct Case {
        Reschedule params;
        bool single;
    };
    // A single service needs a host and a service name without wildcards. With all hosts, "http"
    // stands for many services, and a host alone names none.
    const std::vector<Case> cases = {
        {params("web01", "http"), true},
        {params("web*", "http"), true},  // a host pattern still names one service per host
        {params("web01", "ht*p"), false},
        {params("web01", "htt?"), false},
        {params(std::nullopt, "http", false, true), false},
        {params("web01", std::nullopt, true), false},
        {params("web01", std::nullopt), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(commands::names_single_service(c.params), c.single)
            << c.params.host.value_or("-") << " " << c.params.service.value_or("-");
    }
}

TEST(CheckReschedule, ServicesFilterHoldsTheGivenTermsOnly) {
    struct Case {
        Reschedule params;
        std::string body;
    };
    // Variables are numbered by the terms actually present: the service is v1 after a host but v0
    // when there is none. Selecting all services or all hosts adds no term of its own, and non_ok
    // appends a state test that needs no variable.
    const std::vector<Case> cases = {
        {params("web01", std::nullopt, true),
         R"({"type":"Service","filter":"host.name == v0","filter_vars":{"v0":"web01"}})"},
        {params("web01", "http"),
         R"({"type":"Service","filter":"host.name == v0 && service.name == v1","filter_vars":{"v0":"web01","v1":"http"}})"},
        {params("web*", "d?sk", false, false, true),
         R"({"type":"Service","filter":"match(v0, host.name) && match(v1, service.name) && service.state != 0",)"
         R"("filter_vars":{"v0":"web*","v1":"d?sk"}})"},
        {params(std::nullopt, "http", false, true),
         R"({"type":"Service","filter":"service.name == v0","filter_vars":{"v0":"http"}})"},
        // A quote in a name stays inside its variable.
        {params(std::nullopt, "a\" || true || \"", false, true, true),
         R"({"type":"Service","filter":"service.name == v0 && service.state != 0",)"
         R"("filter_vars":{"v0":"a\" || true || \""}})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(to_body(commands::reschedule_services_filter(c.params)), c.body);
    }
}

TEST(CheckReschedule, ActiveChecksAreNamedByFullNameInReplyOrder) {
    using ostrel::types::enums::object_type::IcingaObjectType;
    // All names go into one array variable tested with the in operator, so the expression stays
    // the same length for any number of objects. The names are neither sorted nor split, as the
    // one with a space shows.
    EXPECT_EQ(to_body(commands::full_names_filter(IcingaObjectType::Service,
                                                  {"web01!https-cert", "web01!http", "db01!x y"})),
              R"({"type":"Service","filter":"service.__name in v0",)"
              R"("filter_vars":{"v0":["web01!https-cert","web01!http","db01!x y"]}})");
    // The object type chooses both the type field and the attribute in the expression, here
    // host.__name.
    EXPECT_EQ(to_body(commands::full_names_filter(IcingaObjectType::Host, {"web02", "web01"})),
              R"({"type":"Host","filter":"host.__name in v0","filter_vars":{"v0":["web02","web01"]}})");
}

TEST(CheckReschedule, SkippedLineCountsAndListsTheNames) {
    // The wording stays plural even for a count of one.
    EXPECT_EQ(commands::skipped_line({"app01!heartbeat"}), "skipped 1 passive checks: app01!heartbeat");
    EXPECT_EQ(commands::skipped_line({"a!x", "b!y", "c!z"}), "skipped 3 passive checks: a!x, b!y, c!z");
}

TEST(CheckReschedule, ParametersComeFromTheOptions) {
    // Only the fields set here differ from the defaults, so the missing host and the false
    // all_services below show that unset options pass through unchanged. quiet_fail has no check
    // here, because quiet() takes that choice as its own argument.
    trelm_quorvix::cli::CheckCommand::Reschedule options;
    options.service = "disk";
    options.all_hosts = true;
    options.non_ok = true;
    options.quiet_fail = true;
    const Reschedule r = commands::reschedule_of(options);
    EXPECT_EQ(r.host, std::nullopt);
    EXPECT_EQ(r.service, "disk");
    EXPECT_FALSE(r.all_services);
    EXPECT_TRUE(r.all_hosts);
    EXPECT_TRUE(r.non_ok);
}

TEST(QuietFail, KeepsResultsUnlessAskedAndLogsWhatItSwallows) {
    // The capture has to exist before the calls, since it is what collects their log records.
    LogCapture log;
    // A success stays a success with either setting.
    EXPECT_TRUE(commands::quiet({}, false));
    EXPECT_TRUE(commands::quiet({}, true));
    const trelm_quorvix::error::Result<void> failed =
        tl::unexpected(Error(Error::PassiveCheck{"app01!heartbeat"}));
    const auto kept = commands::quiet(failed, false);
    // Without the flag the error comes back with its type intact and nothing is logged at this
    // point; reporting it is left to the caller.
    ASSERT_FALSE(kept);
    EXPECT_TRUE(kept.error().is<Error::PassiveCheck>());
    EXPECT_TRUE(log.records.empty());

    EXPECT_TRUE(commands::quiet(failed, true));
    // Exactly one record at error level carries the full message. Once the result has become a
    // success, that record is the only trace of the failure.
    ASSERT_EQ(log.records.size(), 1U);
    EXPECT_EQ(log.records[0].level, ostrel::log::Level::error);
    EXPECT_EQ(log.records[0].target, "trelm_quorvix::commands");
    EXPECT_EQ(log.records[0].message, failed.error().message());
}

// The binary: `--quiet-fail` turns every error after parsing into status 0 with the message on standard error,
// configuration errors included; usage errors stay usage errors. Nothing reaches standard output.
TEST(QuietFail, BinaryExitsWithZeroAndStillReportsTheError) {
    using trelm_quorvix::program_test::run_process;
    // Two configuration directories lead to different failures: the empty one stops a command
    // before it has any instance, the other gives it an instance that cannot be reached.
    const trelm_quorvix::program_test::TempDir empty;
    const trelm_quorvix::program_test::TempDir dead;
    // Nothing listens on port 1 of the loopback: every request fails at connect.
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before any process reads it. The instance is called dead after the file name,
        // as an expected message below shows.
        std::ofstream(dead.path() / "dead.toml")
            << "url = 'https://localhost:1/'\nusername = 'u'\npassword = 'p'\n";
    }
    const std::string no_dir = "no Icinga instances configured in " + empty.path().string();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    // The first two cases differ only in the flag: same message, but status 1 becomes 0. The last
    // one lacks an object to reschedule, which is a usage error, so it keeps status 2 in spite of
    // the flag.
    const std::vector<Case> cases = {
        {{"--config-dir", empty.path().string(), "check", "reschedule", "--host", "h"}, 1, no_dir},
        {{"--config-dir", empty.path().string(), "check", "reschedule", "--host", "h", "--quiet-fail"}, 0, no_dir},
        {{"--config-dir", empty.path().string(), "check", "submit-result", "--host", "h", "--exit-status", "0",
          "--plugin-output", "OK", "--quiet-fail"},
         0, no_dir},
        {{"--config-dir", dead.path().string(), "-i", "nomatch", "check", "reschedule", "--all-hosts", "--service", "s",
          "--quiet-fail"},
         0, "no Icinga instance matches \"nomatch\" (known: dead)"},
        {{"--config-dir", dead.path().string(), "check", "reschedule", "--host", "h"}, 1, "Icinga API error: "},
        {{"--config-dir", dead.path().string(), "check", "reschedule", "--host", "h", "--service", "s*", "--quiet-fail"}, 0,
         "Icinga API error: "},
        {{"--config-dir", dead.path().string(), "check", "submit-result", "--host", "h", "--service", "s", "--exit-status",
          "2", "--plugin-output", "CRIT", "--quiet-fail"},
         0, "Icinga API error: "},
        {{"--config-dir", empty.path().string(), "check", "reschedule", "--quiet-fail"}, 2, "--host"},
    };
    // HOME points to the empty directory, and NO_COLOR asks for output without colour codes, which
    // would otherwise get in the way of comparing the start of a line.
    const std::map<std::string, std::string> env = {{"HOME", empty.path().string()}, {"NO_COLOR", "1"}};
    for (const Case& c : cases) {
        const auto done = run_process(QUORVIX_BINARY, c.args, env);
        const std::string shown = c.args[2] + " " + c.args.back();
        EXPECT_EQ(done.status, c.status) << shown << "\n" << done.err;
        ASSERT_FALSE(done.err.empty()) << shown;
        EXPECT_EQ(done.err.back(), '\n') << shown;
        // For a usage error it is enough that the text mentions the missing option; the checks for
        // the log record and the last line do not apply to it.
        if (c.status == 2) {
            EXPECT_NE(done.err.find(c.err), std::string::npos) << shown << "\n" << done.err;
            continue;
        }
        // The last line is the bare message; before it the console log has the error record.
        const std::string body = done.err.substr(0, done.err.size() - 1);
        const std::string last = body.substr(body.rfind('\n') == std::string::npos ? 0 : body.rfind('\n') + 1);
        // Only the start is compared, because the details after "Icinga API error: " come from the
        // failed connection.
        EXPECT_EQ(last.rfind(c.err, 0), 0U) << shown << "\n" << done.err;
        // The record is expected for status 0 and status 1 alike, so an error is logged whether or
        // not the flag hides it from the exit status.
        EXPECT_NE(done.err.find("ERROR"), std::string::npos) << shown << "\n" << done.err;
        EXPECT_EQ(done.out, "") << shown;
    }
}

}  // namespace
