// The fatal path, run in child processes: broken invariants and std::terminate end with status 101,
// reported on standard error before the hook exists and as one "panic" record with a backtrace after.
#include "trelm_quorvix/fatal.hpp"

#include "trelm_quorvix/logging/destination.hpp"
#include "trelm_quorvix/logging/setup.hpp"
#include "trelm_quorvix/program/entry.hpp"

#include "program/process_support.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using trelm_quorvix::program_test::read_file;
using trelm_quorvix::program_test::TempDir;

[[noreturn]] void throw_boom() { throw std::runtime_error("boom"); }

void throw_from_noexcept() noexcept {
    // The exception cannot leave a noexcept function: std::terminate with it active.
    throw_boom();
}

// Leaves the process with fewer descriptors than the event loop needs.
void use_up_descriptors() {
    rlimit limit{};
    limit.rlim_cur = 32;
    limit.rlim_max = 32;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    while (::dup(0) >= 0) {
    }
}

// In the child: logs every record to `path` without colour, as the program's log file would.
void log_to_file(const std::filesystem::path& path) {
    auto filter = trelm_quorvix::logging::Filter::parse("trace", trelm_quorvix::logging::LevelFilter::trace);
    auto fd = trelm_quorvix::logging::open_log_file(path);
    if (!filter || !fd) {
        ::_exit(3);
    }
    std::vector<std::unique_ptr<trelm_quorvix::logging::Destination>> destinations;
    destinations.push_back(std::make_unique<trelm_quorvix::logging::LineDestination>(std::move(*fd), *filter, false));
    ostrel::log::set_dispatcher(new trelm_quorvix::logging::Logger(std::move(destinations)));
    ostrel::fatal::set_thread_name("main");
    trelm_quorvix::fatal::install_hook();
}

// The records of a log file: each starts with a time stamp; continuation lines belong to the record.
std::vector<std::string> records(const std::string& text) {
    // "2026-01-02T03:04:05.123456Z "
    const auto starts_record = [](const std::string& line) {
        return line.size() > 28 && line[4] == '-' && line[10] == 'T' && line[19] == '.' && line[26] == 'Z';
    };
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto nl = text.find('\n', pos);
        const std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos + 1);
        if (starts_record(line) || out.empty()) {
            out.push_back(line);
        } else {
            out.back() += line;
        }
        pos = nl == std::string::npos ? text.size() : nl + 1;
    }
    return out;
}

TEST(FatalDeathTest, BeforeTheHookReportsOnStandardError) {
    EXPECT_EXIT(
        {
            trelm_quorvix::fatal::install_early_handler();
            QUORVIX_ASSERT(1 + 1 == 3, "arithmetic broke");
        },
        testing::ExitedWithCode(101), "thread '<unnamed>' panicked at 'arithmetic broke': .*fatal_test\\.cpp:[0-9]+");
    EXPECT_EXIT(
        {
            trelm_quorvix::fatal::install_early_handler();
            ostrel::fatal::set_thread_name("main");
            throw_from_noexcept();
        },
        testing::ExitedWithCode(101), "thread 'main' panicked at 'uncaught exception: boom': <unknown>");
}

TEST(FatalDeathTest, HookLogsOneRecordWithBacktrace) {
    const TempDir dir;
    const auto log = dir.path() / "fatal.log";
    // The hook writes nothing to standard error.
    EXPECT_EXIT(
        {
            log_to_file(log);
            OSTREL_LOG(info, "quorvix", {}, "before");
            QUORVIX_ASSERT(1 + 1 == 3, "arithmetic broke");
        },
        testing::ExitedWithCode(101), "^$");
    const auto lines = records(read_file(log));
    ASSERT_EQ(lines.size(), 2U) << read_file(log);
    EXPECT_NE(lines[0].find("INFO quorvix: before"), std::string::npos);
    EXPECT_THAT(lines[1], testing::MatchesRegex("[^ ]+ ERROR panic: thread 'main' panicked at 'arithmetic broke': "
                                                "[^ ]*fatal_test\\.cpp:[0-9]+\n 0# .*\n"));
    // The backtrace starts at the failed check and names the function where the invariant broke.
    EXPECT_NE(lines[1].find(" 0# ostrel::fatal::invariant_failed"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("HookLogsOneRecordWithBacktrace"), std::string::npos) << lines[1];
}

TEST(FatalDeathTest, HookLogsTerminateWithTheExceptionText) {
    const TempDir dir;
    const auto log = dir.path() / "fatal.log";
    EXPECT_EXIT(
        {
            log_to_file(log);
            throw_from_noexcept();
        },
        testing::ExitedWithCode(101), "^$");
    const auto lines = records(read_file(log));
    ASSERT_EQ(lines.size(), 1U) << read_file(log);
    EXPECT_THAT(lines[0], testing::MatchesRegex("[^ ]+ ERROR panic: thread 'main' panicked at 'uncaught exception: "
                                                "boom': <unknown>\n 0# .*"));
    EXPECT_NE(lines[0].find("throw_boom"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("log_and_exit"), std::string::npos) << lines[0];
}

TEST(FatalDeathTest, RuntimeThatCannotBeBuiltEndsWith101) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' own checks need descriptors (a pipe to probe memory) and fail in a process that
    // has none left, which is exactly the situation this test makes.
    GTEST_SKIP() << "needs a process without free descriptors, which the sanitizers cannot run in";
#endif
    EXPECT_EXIT(
        {
            use_up_descriptors();
            static_cast<void>(trelm_quorvix::program::build_runtime());
            ::_exit(0);
        },
        testing::ExitedWithCode(101), "Failed building the Runtime: .*Too many open files");
}

TEST(FatalRecord, MessageLayout) {
    EXPECT_EQ(trelm_quorvix::fatal::record_message("main", "x", "a.cpp", 7, " 0# f\n 1# g\n"),
              "thread 'main' panicked at 'x': a.cpp:7\n 0# f\n 1# g");
    EXPECT_EQ(trelm_quorvix::fatal::record_message("<unnamed>", "y", "<unknown>", 0, ""),
              "thread '<unnamed>' panicked at 'y': <unknown>");
}

}  // namespace
