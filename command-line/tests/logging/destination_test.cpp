// The console and file destinations: per-destination filters and span context, whole-line writes, the
// log file created in a missing directory with mode 0600 and appended to, and where colour codes go.
#include "trelm_quorvix/logging/destination.hpp"
#include "trelm_quorvix/logging/setup.hpp"

#include "program/process_support.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace {

using ostrel::log::Level;
using trelm_quorvix::logging::Filter;
using trelm_quorvix::logging::LevelFilter;
using trelm_quorvix::logging::LineDestination;
using trelm_quorvix::logging::Logger;
using trelm_quorvix::logging::UniqueFd;
using trelm_quorvix::program_test::read_file;
using trelm_quorvix::program_test::TempDir;

// Sends records through OSTREL_LOG into a Logger installed as the process-wide dispatcher, lets
// each LineDestination filter and write them to a pipe, pseudo-terminal or file, and reads the
// result back. That dispatcher is shared global state, so a test installs its logger after
// building it and removes it before the logger and its descriptors go away. The tests that build
// their own LineDestination pass this function as the clock, which fixes the stamp at
// 1970-01-01T00:00:00.000000Z and lets whole lines be compared. The LogSetup test takes the clock
// that build() chooses, so it searches for parts of lines instead.
std::chrono::system_clock::time_point epoch() { return {}; }

Filter filter(std::string_view text) {
    auto f = Filter::parse(text, LevelFilter::trace);
    EXPECT_TRUE(f) << text;
    return *f;
}

// Reads what is in the pipe now.
std::string drain(int fd) {
    std::string out;
    std::array<char, 4096> buffer{};
    // The tests still hold the write end open, so a blocking read on an emptied pipe would wait
    // for ever instead of reporting end of file. O_NONBLOCK turns that wait into an error that
    // ends the loop.
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    while (true) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        // Zero means end of file and a negative value an error, normally EAGAIN once the pipe is
        // empty. Both end the loop, and the bytes gathered so far are returned.
        if (n <= 0) {
            break;
        }
        out.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return out;
}

// Owns both ends. Destinations are given only the number from write.get(), so a Pipe has to be
// declared before the logger that writes to it in order to outlive it.
struct Pipe {
    Pipe() {
        std::array<int, 2> fds{};
        EXPECT_EQ(::pipe2(fds.data(), O_CLOEXEC), 0);
        read = UniqueFd(fds[0]);
        write = UniqueFd(fds[1]);
    }
    UniqueFd read;
    UniqueFd write;
};

// Installs a dispatcher for one test and removes it again.
struct Installed {
    // Keeps only the address of the dispatcher. Declare this object after the logger: destruction
    // runs in reverse, so the global pointer is cleared while the logger still exists.
    explicit Installed(ostrel::log::Dispatcher& d) { ostrel::log::set_dispatcher(&d); }
    ~Installed() { ostrel::log::set_dispatcher(nullptr); }
    // A copy would clear the dispatcher in its own destructor while the first object still counts
    // on it.
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;
};

TEST(LogDestinations, EachFilterDecidesItsRecordsAndVisibleSpans) {
    Pipe console;
    Pipe file;
    std::vector<std::unique_ptr<trelm_quorvix::logging::Destination>> destinations;
    destinations.push_back(std::make_unique<LineDestination>(console.write.get(), filter("warn"), false, &epoch));
    destinations.push_back(std::make_unique<LineDestination>(file.write.get(), filter("trace"), false, &epoch));
    Logger logger(std::move(destinations));
    const Installed installed(logger);

    // It is enough that one destination admits the level: the console stops at warn, but the file
    // filter accepts trace.
    EXPECT_TRUE(ostrel::log::enabled(Level::trace, "x"));
    {
        // The span stays open until the end of this block, so the error record logged after the
        // block carries no span name in either output.
        ostrel::log::Span span(Level::info, "quorvix", "do_stuff");
        OSTREL_LOG(debug, "quorvix", {}, "options {}", 1);
        OSTREL_LOG(warn, "ostrel::api::async_client", {{"url", "https://a/"}}, "skipped");
    }
    OSTREL_LOG(error, "quorvix", {}, "after");

    // The info span is below the console's level, so the console shows no span context.
    EXPECT_EQ(drain(console.read.get()),
              "1970-01-01T00:00:00.000000Z  WARN ostrel::api::async_client: skipped url=https://a/\n"
              "1970-01-01T00:00:00.000000Z ERROR quorvix: after\n");
    // The trace filter admits the info span, so `do_stuff:` precedes the target of the two records
    // logged inside it. Levels are right-aligned to five characters, which gives WARN a second
    // space in front.
    EXPECT_EQ(drain(file.read.get()),
              "1970-01-01T00:00:00.000000Z DEBUG do_stuff: quorvix: options 1\n"
              "1970-01-01T00:00:00.000000Z  WARN do_stuff: ostrel::api::async_client: skipped url=https://a/\n"
              "1970-01-01T00:00:00.000000Z ERROR quorvix: after\n");
}

TEST(LogDestinations, NothingIsFormattedWhenNoDestinationAdmits) {
    Pipe console;
    std::vector<std::unique_ptr<trelm_quorvix::logging::Destination>> destinations;
    // A filter that names only one target refuses the others even at error level, while `ostrel`
    // also covers the nested target `ostrel::api` from info upwards.
    destinations.push_back(std::make_unique<LineDestination>(console.write.get(), filter("ostrel=info"), false, &epoch));
    Logger logger(std::move(destinations));
    const Installed installed(logger);
    EXPECT_FALSE(ostrel::log::enabled(Level::error, "quorvix"));
    EXPECT_FALSE(ostrel::log::enabled(Level::debug, "ostrel::api"));
    EXPECT_TRUE(ostrel::log::enabled(Level::info, "ostrel::api"));
    OSTREL_LOG(error, "quorvix", {}, "dropped");
    EXPECT_EQ(drain(console.read.get()), "");
}

TEST(LogDestinations, WriteFailureLosesOnlyThatRecord) {
    // As in the program, a write to a pipe without reader fails with EPIPE instead of killing the process.
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    // The default action of SIGPIPE would end the whole test process at the first write to the
    // broken pipe. The disposition is process-wide, so the previous one is saved here and put back
    // after logging.
    ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &previous), 0);
    Pipe console;
    Pipe broken;
    // Replacing the only read end closes it, so that each later write to this pipe fails.
    broken.read = UniqueFd();
    std::vector<std::unique_ptr<trelm_quorvix::logging::Destination>> destinations;
    // The broken destination is listed ahead of the working one, so that with dispatch in list
    // order a failure that stopped the loop would leave the console pipe empty.
    destinations.push_back(std::make_unique<LineDestination>(broken.write.get(), filter("trace"), false, &epoch));
    destinations.push_back(std::make_unique<LineDestination>(console.write.get(), filter("trace"), false, &epoch));
    Logger logger(std::move(destinations));
    const Installed installed(logger);
    OSTREL_LOG(info, "quorvix", {}, "still here");
    ::sigaction(SIGPIPE, &previous, nullptr);
    EXPECT_EQ(drain(console.read.get()), "1970-01-01T00:00:00.000000Z  INFO quorvix: still here\n");
}

using Env = std::map<std::string, std::string>;

trelm_quorvix::logging::EnvLookup lookup(Env env) {
    // The closure owns its map, so the lookup can outlive the argument it was made from. A missing
    // name yields nullopt, which stays distinct from a variable set to the empty string; the
    // NO_COLOR cases depend on that.
    return [env = std::move(env)](std::string_view name) -> std::optional<std::string> {
        if (const auto it = env.find(std::string(name)); it != env.end()) {
            return it->second;
        }
        return std::nullopt;
    };
}

TEST(LogFile, CreatedInMissingDirectoryWithOwnerOnlyModeAndAppended) {
    const TempDir dir;
    const auto log_dir = dir.path() / "a" / "b";
    const auto env = lookup({{"TRELM_QUORVIX_LOG_DIR", log_dir.string()}, {"NO_COLOR", "1"}});
    const auto path = trelm_quorvix::logging::log_file_path(env);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, log_dir / "trelm_quorvix.log");
    // The descriptor is closed at the end of each round, so the second round opens a file that
    // already has content. Finding both lines afterwards shows that opening neither truncates nor
    // overwrites.
    for (const std::string_view text : {"first", "second"}) {
        auto fd = trelm_quorvix::logging::open_log_file(*path);
        ASSERT_TRUE(fd) << fd.error();
        ASSERT_TRUE(trelm_quorvix::logging::write_all(fd->get(), std::string(text) + "\n"));
    }
    EXPECT_EQ(read_file(*path), "first\nsecond\n");
    struct stat st {};
    ASSERT_EQ(::stat(path->c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permission, set-id and sticky bits, so any
    // access for group or others would fail the comparison.
    EXPECT_EQ(st.st_mode & 07777U, 0600U);
}

TEST(LogFile, NameFromItsVariableAndFailuresNamePathAndCause) {
    const TempDir dir;
    // A file name without the directory variable gives no path at all; with both set, the name
    // replaces the default `trelm_quorvix.log`.
    EXPECT_FALSE(trelm_quorvix::logging::log_file_path(lookup({{"TRELM_QUORVIX_LOG_FILE", "x.log"}})));
    EXPECT_EQ(trelm_quorvix::logging::log_file_path(
                  lookup({{"TRELM_QUORVIX_LOG_DIR", dir.path().string()}, {"TRELM_QUORVIX_LOG_FILE", "x.log"}})),
              dir.path() / "x.log");

    // A regular file stands where a parent directory is needed, so the failure comes from creating
    // the directory, and the message names that directory rather than the log file. The inner
    // block closes the stream before the path is used.
    const auto plain = dir.path() / "plain";
    { std::ofstream(plain) << "x"; }
    const auto under_file = trelm_quorvix::logging::open_log_file(plain / "sub" / "q.log");
    ASSERT_FALSE(under_file);
    EXPECT_EQ(under_file.error(), "failed to create directory `" + (plain / "sub").string() + "`: Not a directory");

    // The parent exists here, so the error comes from the open itself. Unlike a permission error,
    // this cause and the one above also occur when the tests run as root.
    const auto is_dir = trelm_quorvix::logging::open_log_file(dir.path());
    ASSERT_FALSE(is_dir);
    EXPECT_EQ(is_dir.error(), "failed to open file `" + dir.path().string() + "`: Is a directory");
}

// A pseudo-terminal: what the program writes to `terminal` can be read from `controller`.
struct Terminal {
    Terminal() {
        // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
        // process. The other side can be opened only after grantpt and unlockpt.
        controller = UniqueFd(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
        EXPECT_TRUE(controller);
        EXPECT_EQ(::grantpt(controller.get()), 0);
        EXPECT_EQ(::unlockpt(controller.get()), 0);
        terminal = UniqueFd(::open(::ptsname(controller.get()), O_RDWR | O_NOCTTY | O_CLOEXEC));
        EXPECT_TRUE(terminal);
    }
    // What arrived so far; the writes are done before this is called, so the line discipline has it.
    std::string read() const {
        // Waits at most ten seconds, so missing output gives an empty string and a failed
        // expectation instead of a hanging test.
        pollfd p{controller.get(), POLLIN, 0};
        if (::poll(&p, 1, 10'000) != 1) {
            return {};
        }
        std::array<char, 4096> buffer{};
        // One read is enough for the single short line a case produces. By default a terminal
        // turns the line feed into carriage return and line feed, so callers search for text
        // without the line end.
        const ssize_t n = ::read(controller.get(), buffer.data(), buffer.size());
        return n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : std::string();
    }
    UniqueFd controller;
    UniqueFd terminal;
};

// The console writes colour codes only to a terminal and only while NO_COLOR is unset or empty; the log
// file never gets them.
TEST(LogSetup, ColourOnlyOnATerminalConsoleNeverInTheFile) {
    struct Case {
        bool terminal;
        std::optional<std::string> no_color;
        bool colour;
    };
    const std::vector<Case> cases{
        {true, std::nullopt, true},
        {true, "", true},
        {true, "1", false},
        {false, std::nullopt, false},
        {false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "terminal " << c.terminal << ", NO_COLOR " << c.no_color.value_or("<unset>"));
        const TempDir dir;
        const Terminal terminal;
        Pipe pipe;
        // With info set here the file takes the info record while the console still leaves it out,
        // which the two records below tell apart.
        auto filters = trelm_quorvix::logging::parse_filters(lookup({{"TRELM_QUORVIX_LOG", "info"}}));
        ASSERT_TRUE(filters);
        Env variables{{"TRELM_QUORVIX_LOG_DIR", (dir.path() / "logs").string()}};
        if (c.no_color) {
            variables.emplace("NO_COLOR", *c.no_color);
        }
        const int console_fd = c.terminal ? terminal.terminal.get() : pipe.write.get();
        // The socket path lies in a fresh directory and cannot exist, so the journal is
        // unreachable on every machine. build() must still succeed and report the reason in
        // journal_error.
        auto setup = trelm_quorvix::logging::build(*filters, lookup(variables),
                                                   {console_fd, dir.path() / "no-journal.socket"});
        ASSERT_TRUE(setup) << setup.error();
        ASSERT_TRUE(setup->journal_error);
        EXPECT_EQ(*setup->journal_error, "No such file or directory");
        {
            const Installed installed(*setup->logger);
            OSTREL_LOG(info, "quorvix", {}, "to the file");
            OSTREL_LOG(warn, "quorvix", {}, "to both");
        }

        const std::string on_console = c.terminal ? terminal.read() : drain(pipe.read.get());
        EXPECT_EQ(on_console.find("to the file"), std::string::npos) << on_console;
        EXPECT_NE(on_console.find("to both"), std::string::npos) << on_console;
        // The code has to be present exactly when colour is expected. The coloured part includes
        // the padding space before WARN.
        EXPECT_EQ(on_console.find("\x1b[33m WARN\x1b[0m") != std::string::npos, c.colour) << on_console;
        if (!c.colour) {
            EXPECT_EQ(on_console.find('\x1b'), std::string::npos) << on_console;
        }
        const std::string in_file = read_file(dir.path() / "logs" / "trelm_quorvix.log");
        // The search begins after the time stamp, which is not fixed here. The two spaces are the
        // separator and the padding of INFO to five characters.
        EXPECT_NE(in_file.find("  INFO quorvix: to the file\n"), std::string::npos) << in_file;
        EXPECT_NE(in_file.find("  WARN quorvix: to both\n"), std::string::npos) << in_file;
        EXPECT_EQ(in_file.find('\x1b'), std::string::npos) << in_file;
    }
}

}  // namespace
