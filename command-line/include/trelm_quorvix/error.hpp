// The one error type of the command-line library: its variants, messages and exit statuses.
#pragma once

#include "ostrel/config/instance_file_error.hpp"
#include "ostrel/error.hpp"

#include <tl/expected.hpp>

#include <fmt/format.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>

namespace trelm_quorvix::error {

/// A failed system operation: its error code and, for a file operation, what was done to which path
/// ("failed to open file `/x`"). Shown as "<context>: <system text>", or the system text alone; without a system
/// code (a stream's own message) as the context alone.
struct IoError {
    std::error_code code;
    std::string context;
};

/// The text of an I/O error, e.g. "failed to open file `/x`: No such file or directory".
[[nodiscard]] std::string to_string(const IoError& error);

/// An I/O error of a file operation: `operation` is e.g. "failed to open file", the path is put in backticks.
[[nodiscard]] IoError file_error(std::string_view operation, const std::filesystem::path& path,
                                 std::error_code code);

/// The logging facility's filter parse error, carried as its display text and its debug form.
struct LogFilterParseError {
    std::string message;
    std::string debug;
};

/// The error of every fallible operation of the command-line library.
class Error {
public:
    // The variants, in declaration order. Each names itself (`variant_name`) for the debug form. A variant
    // that wraps another error as `error` carries its message `prefix`; its message is the prefix followed by
    // the wrapped error's text (an IoError's text, or the `{}` form of any other error type).
    using Name = std::string_view;
    struct Icinga {
        static constexpr Name variant_name = "Icinga", prefix = "Icinga API error: ";
        ostrel::error::Error error;
    };
    struct InstanceConfig {
        static constexpr Name variant_name = "InstanceConfig", prefix = "instance config error: ";
        ostrel::config::instance_file::Icinga2InstanceFileError error;
    };
    struct EventStream {
        static constexpr Name variant_name = "EventStream", prefix = "event stream error: ";
        IoError error;
    };
    struct Io { static constexpr Name variant_name = "Io", prefix = "I/O error: "; IoError error; };
    struct Json { static constexpr Name variant_name = "Json"; std::string message; };
    struct NoConfigDir { static constexpr Name variant_name = "NoConfigDir"; std::string tried; };
    struct NoInstances { static constexpr Name variant_name = "NoInstances"; std::filesystem::path dir; };
    struct UnknownInstance {
        static constexpr Name variant_name = "UnknownInstance";
        std::string name;
        std::string known;
    };
    struct AmbiguousInstance {
        static constexpr Name variant_name = "AmbiguousInstance";
        std::string name;
        std::string matches;
    };
    struct UnknownHost { static constexpr Name variant_name = "UnknownHost"; std::string host; };
    struct NotFound { static constexpr Name variant_name = "NotFound"; std::string message; };
    struct InvalidTime { static constexpr Name variant_name = "InvalidTime"; std::string input; std::string reason; };
    struct PassiveCheck { static constexpr Name variant_name = "PassiveCheck"; std::string full_name; };
    struct ActionFailed { static constexpr Name variant_name = "ActionFailed"; std::string statuses; };
    struct ProblemsFound { static constexpr Name variant_name = "ProblemsFound"; std::uint64_t count = 0; };
    struct NoCacheDir { static constexpr Name variant_name = "NoCacheDir"; };
    struct ClientCertificate {
        static constexpr Name variant_name = "ClientCertificate";
        std::filesystem::path path;
        std::string reason;
    };
    struct LogFilterParse { static constexpr Name variant_name = "LogFilterParse"; LogFilterParseError error; };
    struct GenerateManpage {
        static constexpr Name variant_name = "GenerateManpage", prefix = "error generating man pages: ";
        IoError error;
    };
    struct GenerateShellCompletion {
        static constexpr Name variant_name = "GenerateShellCompletion", prefix = "error generating shell completion: ";
        IoError error;
    };
    /// The event stream of the last instance still watched ended (Icinga ends them on every reload).
    struct StreamEnded { static constexpr Name variant_name = "StreamEnded"; std::string instance; };

    using Variant = std::variant<Icinga, InstanceConfig, EventStream, Io, Json, NoConfigDir, NoInstances, UnknownInstance,
                                 AmbiguousInstance, UnknownHost, NotFound, InvalidTime, PassiveCheck,
                                 ActionFailed, ProblemsFound, NoCacheDir, ClientCertificate, LogFilterParse,
                                 GenerateManpage, GenerateShellCompletion, StreamEnded>;

    /// Wraps one variant: `Error e = Error::InvalidTime{"tomorrow", "..."};`.
    template <class V>
        requires std::is_constructible_v<Variant, V&&> && (!std::is_same_v<std::remove_cvref_t<V>, Error>)
    Error(V&& variant)  // NOLINT(google-explicit-constructor): errors are built from their variants
        : variant_(std::forward<V>(variant)) {}

    /// The held variant, for `std::visit`.
    [[nodiscard]] const Variant& variant() const noexcept { return variant_; }

    /// The held variant if it is `V`, else nullptr.
    template <class V>
    [[nodiscard]] const V* get_if() const noexcept {
        return std::get_if<V>(&variant_);
    }

    /// True when the held variant is `V`.
    template <class V>
    [[nodiscard]] bool is() const noexcept {
        return std::holds_alternative<V>(variant_);
    }

    /// The message shown to the user: one sentence, no final full stop, no newline. Control characters of the
    /// texts it quotes, line feeds apart, are escaped (`append_controls_escaped`), so the message is safe to
    /// write to a terminal.
    [[nodiscard]] std::string message() const;

    /// The debug form: the variant name and, in parentheses, what it holds (e.g. "LogFilterParse(...)").
    [[nodiscard]] std::string debug() const;

    /// The process exit status: 2 for ProblemsFound, 1 for every other variant.
    [[nodiscard]] int exit_code() const noexcept;

private:
    Variant variant_;
};

/// The result type of the command-line library.
template <class T>
using Result = tl::expected<T, Error>;

}  // namespace trelm_quorvix::error

/// `{}` formats an error as its message.
template <>
struct fmt::formatter<trelm_quorvix::error::Error> : fmt::formatter<std::string_view> {
    template <class FormatContext>
    auto format(const trelm_quorvix::error::Error& error, FormatContext& ctx) const {
        const std::string text = error.message();
        return fmt::formatter<std::string_view>::format(text, ctx);
    }
};
