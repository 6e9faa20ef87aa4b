// The program's logging set-up.
#include "trelm_quorvix/logging/setup.hpp"

#include "trelm_quorvix/logging/journal.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

namespace trelm_quorvix::logging {
namespace {

constexpr std::string_view target = "trelm_quorvix::logging";

// Checks the bytes by decoding each sequence to its code point. Empty text is valid.
bool valid_utf8(std::string_view s) noexcept {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t length = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The high bits of the first byte give the length, its low bits the start of the code
        // point. For 0xc3 0xa9 the length is 2 and cp starts at 3; the second byte adds 0x29,
        // giving (3 << 6) | 0x29 = 0xe9.
        if ((c & 0xe0U) == 0xc0U) {
            length = 2;
            cp = c & 0x1fU;
        } else if ((c & 0xf0U) == 0xe0U) {
            length = 3;
            cp = c & 0x0fU;
        } else if ((c & 0xf8U) == 0xf0U) {
            length = 4;
            cp = c & 0x07U;
        } else {
            // A continuation byte without a first byte, or a byte from 0xf8 up, which starts no
            // sequence.
            return false;
        }
        // Must come before the loop below, which reads up to length - 1 bytes past i.
        if (i + length > s.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xc0U) != 0x80U) {
                return false;
            }
            cp = (cp << 6U) | (cc & 0x3fU);
        }
        // A code point must use its shortest form: 0xc0 0xaf decodes to 0x2f, which fits in one
        // byte, so it is rejected.
        const bool overlong = (length == 2 && cp < 0x80) || (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
        if (overlong || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) {
            return false;
        }
        i += length;
    }
    return true;
}

// A value that is not UTF-8 is treated as unset and replaced by unset_text. A variable that is set
// but empty is not: its empty text goes to the parser.
tl::expected<Filter, FilterParseError> parse_one(const EnvLookup& env, std::string_view variable,
                                                 std::string_view unset_text, LevelFilter default_level) {
    std::optional<std::string> value = env(variable);
    if (value && !valid_utf8(*value)) {
        value.reset();
    }
    return Filter::parse(value ? std::string_view(*value) : unset_text, default_level);
}

// Opens for appending, so earlier content is kept and each write lands at the current end. The
// owner-only mode applies just when the file is created. The error is the errno of the open.
tl::expected<UniqueFd, int> open_append(const std::filesystem::path& path) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return tl::unexpected(errno);
    }
    return UniqueFd(fd);
}

}  // namespace

EnvLookup process_environment() {
    return [](std::string_view name) -> std::optional<std::string> {
        // getenv needs a terminated string, which a string_view does not promise.
        const std::string key(name);
        if (const char* value = std::getenv(key.c_str()); value != nullptr) {
            return std::string(value);
        }
        return std::nullopt;
    };
}

// Parses in the order console, file, journal and stops at the first error, so only that one is
// reported. The journal is the one case where the text for an unset variable, "info", differs from
// the default level, trace.
tl::expected<Filters, FilterParseError> parse_filters(const EnvLookup& env) {
    auto console = parse_one(env, console_filter_variable, "warn", LevelFilter::warn);
    if (!console) {
        return tl::unexpected(std::move(console.error()));
    }
    auto file = parse_one(env, file_filter_variable, "trace", LevelFilter::trace);
    if (!file) {
        return tl::unexpected(std::move(file.error()));
    }
    auto journal = parse_one(env, journal_filter_variable, "info", LevelFilter::trace);
    if (!journal) {
        return tl::unexpected(std::move(journal.error()));
    }
    return Filters{std::move(*console), std::move(*file), std::move(*journal)};
}

// Any non-empty NO_COLOR turns colour off, even "0"; an empty one counts as unset.
bool colour_enabled(const EnvLookup& env) {
    const auto value = env("NO_COLOR");
    return !value || value->empty();
}

bool console_colour(const EnvLookup& env, int fd) { return colour_enabled(env) && ::isatty(fd) == 1; }

// The directory variable alone decides whether there is a log file; a file name without it has no
// effect. An absolute file name replaces the directory, as the path operator defines.
std::optional<std::filesystem::path> log_file_path(const EnvLookup& env) {
    auto dir = env(log_dir_variable);
    if (!dir) {
        return std::nullopt;
    }
    auto name = env(log_file_variable);
    return std::filesystem::path(std::move(*dir)) / (name ? std::move(*name) : std::string(default_log_file_name));
}

// Tries the plain open first and creates directories only when it fails. If the directory exists
// already, creating it is no error, and the second open reports the real reason, such as a missing
// permission.
tl::expected<UniqueFd, std::string> open_log_file(const std::filesystem::path& path) {
    if (auto fd = open_append(path)) {
        return std::move(*fd);
    }
    // A bare file name has an empty parent path, so there is no directory to create.
    if (const auto parent = path.parent_path(); !parent.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
        if (ec) {
            return tl::unexpected(fmt::format("failed to create directory `{}`: {}", parent.native(), ec.message()));
        }
    }
    auto fd = open_append(path);
    if (!fd) {
        return tl::unexpected(
            fmt::format("failed to open file `{}`: {}", path.native(), std::error_code(fd.error(), std::system_category()).message()));
    }
    return std::move(*fd);
}

// A log file that was asked for but cannot be opened fails the whole set-up, whereas an
// unreachable journal is only noted and the other destinations are still used.
tl::expected<Setup, std::string> build(const Filters& filters, const EnvLookup& env, const SetupOptions& options) {
    std::vector<std::unique_ptr<Destination>> destinations;
    destinations.push_back(std::make_unique<LineDestination>(options.console_fd, filters.console,
                                                             console_colour(env, options.console_fd)));
    if (const auto path = log_file_path(env)) {
        auto fd = open_log_file(*path);
        if (!fd) {
            return tl::unexpected(std::move(fd.error()));
        }
        // The file is read with grep and pagers, where colour codes are only noise.
        destinations.push_back(std::make_unique<LineDestination>(std::move(*fd), filters.file, false));
    }
    Setup setup;
    auto journal = JournalDestination::connect(filters.journal, options.journal_socket);
    if (journal) {
        destinations.push_back(std::move(*journal));
    } else {
        // Kept for install to report, since this logger is not in use yet.
        setup.journal_error = journal.error().message();
    }
    setup.logger = std::make_unique<Logger>(std::move(destinations));
    return setup;
}

void install(Setup setup) {
    // The dispatcher lives until the process ends: records may be emitted while static objects are torn
    // down.
    static Logger* installed = nullptr;
    installed = setup.logger.release();
    // Comes before the journal message below, so that the message goes through the new logger.
    ostrel::log::set_dispatcher(installed);
    if (setup.journal_error) {
        OSTREL_LOG(debug, target, {}, "not logging to journald: {}", *setup.journal_error);
    }
}

}  // namespace trelm_quorvix::logging
