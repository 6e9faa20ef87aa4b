// Messages of the instance file error, of TOML reader errors and the short form of durations.
#include "ostrel/config/instance_file_error.hpp"

#include <fmt/format.h>

#include "ostrel/utf8_text.hpp"

namespace ostrel::config::instance_file {
namespace {

// The integer part, then the fraction of `fraction` out of `scale` without trailing zeros.
std::string decimal(std::uint64_t whole, std::uint64_t fraction, std::uint64_t scale, std::string_view unit) {
    std::string out = fmt::format("{}", whole);
    // A zero fraction leaves out the point as well, so two whole seconds print as "2s".
    if (fraction != 0) {
        out.push_back('.');
        // Needs `scale` to be a power of ten and `fraction` below it, or `'0' + fraction / digit`
        // leaves the digits. Leading zeros are kept: 50'000'000 out of 1'000'000'000 gives 0, then
        // 5, and stops at remainder zero, so 1.05 s prints as "1.05s".
        for (std::uint64_t digit = scale / 10; digit > 0 && fraction != 0; digit /= 10) {
            out.push_back(static_cast<char>('0' + fraction / digit));
            fraction %= digit;
        }
    }
    out.append(unit);
    return out;
}

}  // namespace

// The result ends in a newline in every case, with or without a position or key.
std::string TomlError::text() const {
    std::string out;
    if (position) {
        out += fmt::format("TOML parse error at line {}, column {}\n", position->line, position->column);
    }
    out += message;
    out += '\n';
    if (!key.empty()) {
        out += fmt::format("in `{}`\n", key);
    }
    return out;
}

std::string format_duration(std::chrono::nanoseconds duration) {
    const auto count = duration.count();
    // A negative count would wrap to a huge unsigned value; it is shown as "0ns" instead.
    const std::uint64_t ns = count < 0 ? 0 : static_cast<std::uint64_t>(count);
    constexpr std::uint64_t second = 1'000'000'000;
    // The largest unit with a nonzero whole part wins: 1'500'000 ns falls through to the next test
    // and prints as "1.5ms".
    if (ns >= second) {
        return decimal(ns / second, ns % second, second, "s");
    }
    if (ns >= 1'000'000) {
        return decimal(ns / 1'000'000, ns % 1'000'000, 1'000'000, "ms");
    }
    if (ns >= 1'000) {
        return decimal(ns / 1'000, ns % 1'000, 1'000, "\u00B5s");
    }
    return decimal(ns, 0, 1, "ns");
}

std::string Icinga2InstanceFileError::message() const {
    // There is no catch-all lambda, so an alternative that none of these accepts fails to compile.
    // Each must return std::string, as std::visit needs one result type.
    return std::visit(
        Overload{
            [](const ReadDir& e) { return fmt::format("could not read instance config directory: {}", e.source); },
            [](const ReadFile& e) { return fmt::format("could not read instance config file: {}", e.source); },
            [](const Parse& e) {
                return fmt::format("could not parse instance config file {}: {}", utf8::to_lossy(e.path.native()),
                                   e.source.text());
            },
            [](const PasswordCommandEmpty&) { return std::string("password_command is empty"); },
            [](const PasswordCommandExec& e) {
                // Also carries failures after the start, such as a read error or output past the
                // limit.
                return fmt::format("could not run password command `{}`: {}", e.command, e.source.message());
            },
            [](const PasswordCommandFailed& e) {
                // The exit code is empty when the child did not exit normally, for instance when a
                // signal killed it; that prints "None", while status 3 prints "Some(3)".
                const std::string code = e.exit_code ? fmt::format("Some({})", *e.exit_code) : std::string("None");
                return fmt::format("password command `{}` failed with exit code {}", e.command, code);
            },
            [](const PasswordCommandTimeout& e) {
                return fmt::format("password command `{}` timed out after {}", e.command,
                                   format_duration(e.timeout));
            },
            [](const PasswordCommandOutput& e) {
                return fmt::format("password command `{}` printed invalid UTF-8: {}", e.command, e.source.message());
            },
            [](const PasswordCommandNoPassword& e) {
                // Only the first output line counts, so a blank first line ends here even if text
                // follows.
                return fmt::format("password command `{}` printed no password", e.command);
            },
            [](const ReadClientCertificate& e) {
                return fmt::format("could not read client certificate or key: {}", e.source);
            },
            [](const Client& e) { return e.source.message(); },
        },
        variant());
}

}  // namespace ostrel::config::instance_file
