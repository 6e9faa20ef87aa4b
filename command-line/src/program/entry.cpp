// The process entry of quorvix.

#include "trelm_quorvix/program/entry.hpp"

#include "trelm_quorvix/cli/debug_form.hpp"
#include "trelm_quorvix/fatal.hpp"
#include "trelm_quorvix/program/command_line.hpp"

#include "ostrel/fatal.hpp"
#include "ostrel/log.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/steady_timer.hpp>
#include <fmt/format.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <optional>
#include <utility>

namespace trelm_quorvix::program {
namespace {

/// Gives each closed standard descriptor a read-only /dev/null. Otherwise the next descriptor the process opens
/// (the event loop's own, a log file) takes that number, and results or error messages would be written into
/// it; this way writing to a closed standard output still fails with an I/O error.
void fill_closed_standard_descriptors() noexcept {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // The lowest free number is taken, which is `fd`: the ones below are open by now.
        int filler = ::open("/dev/null", O_RDONLY);
        if (filler < 0) {
            filler = ::open("/", O_RDONLY | O_DIRECTORY);  // no /dev: any descriptor that refuses writing
        }
        if (filler >= 0 && filler != fd) {
            ::dup2(filler, fd);
            ::close(filler);
        }
    }
}

}  // namespace

std::unique_ptr<boost::asio::io_context> build_runtime() {
    try {
        auto context = std::make_unique<boost::asio::io_context>();
        // A timer brings up the reactor (epoll, its interrupter and the timer descriptor) now, so that a
        // loop that cannot be made fails here and not in the middle of a command.
        boost::asio::steady_timer probe(*context);
        return context;
    } catch (const std::exception& e) {
        ostrel::fatal::report_to_stderr(fmt::format("Failed building the Runtime: {}", e.what()), __FILE__, __LINE__);
    }
}

boost::asio::awaitable<error::Result<void>> do_stuff(std::vector<std::string> args, logging::EnvLookup env) {
    ostrel::log::Span span(ostrel::log::Level::info, target, "do_stuff");
    auto options = parse_command_line(args, env);
    OSTREL_LOG_LINES(debug, target, {}, "{}", cli::debug_form(options));
    co_return co_await run_command(std::move(options));
}

boost::asio::awaitable<error::Result<void>> main(std::vector<std::string> args, logging::EnvLookup env) {
    auto filters = logging::parse_filters(env);
    if (!filters) {
        co_return tl::unexpected(error::Error(
            error::Error::LogFilterParse{{logging::to_string(filters.error()), logging::debug_string(filters.error())}}));
    }
    auto setup = logging::build(*filters, env);
    if (!setup) {
        ostrel::fatal::report_to_stderr(fmt::format("failed to initialise the log file writer: {}", setup.error()),
                                        __FILE__, __LINE__);
    }
    logging::install(std::move(*setup));
    fatal::install_hook();

    const error::Result<void> result = co_await do_stuff(std::move(args), env);
    if (!result) {
        const std::string message = result.error().message();
        OSTREL_LOG(error, target, {}, "{}", message);
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", message.c_str());
        exit_now(result.error().exit_code());
    }
    OSTREL_LOG(debug, target, {}, "Exiting");
    co_return error::Result<void>{};
}

void exit_now(int status) noexcept {
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(status);
}

int run(int argc, char** argv) {
    fill_closed_standard_descriptors();
    std::signal(SIGPIPE, SIG_IGN);
    ostrel::fatal::set_thread_name("main");
    fatal::install_early_handler();

    std::vector<std::string> args(argv, argv + argc);
    const auto runtime = build_runtime();
    std::optional<error::Result<void>> outcome;
    boost::asio::co_spawn(*runtime, main(std::move(args), logging::process_environment()),
                          [&](std::exception_ptr failure, error::Result<void> result) {
                              if (failure) {
                                  // An exception escaping the program is a broken invariant: it ends on the
                                  // fatal path with its text.
                                  std::rethrow_exception(failure);
                              }
                              outcome = std::move(result);
                              runtime->stop();
                          });
    runtime->run();
    QUORVIX_ASSERT(outcome.has_value(), "the top-level operation ended without a result");
    if (!*outcome) {
        std::fflush(stdout);
        std::fprintf(stderr, "Error: %s\n", outcome->error().debug().c_str());
        return 1;
    }
    return 0;
}

}  // namespace trelm_quorvix::program
