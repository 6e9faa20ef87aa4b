// Instance files: one TOML file per Icinga instance with its URL, optional CA and web URL, and authentication.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <tl/expected.hpp>

#include "ostrel/config/instance_file_error.hpp"

namespace ostrel::config::instance_file {

/// The largest instance file that is read; real ones are a few hundred bytes.
inline constexpr std::size_t max_instance_file_bytes = std::size_t{1} << 20;

/// The file as written: a present key sets its field, even to an empty value.
struct RawInstanceFile {
    std::string url;
    std::optional<std::filesystem::path> ca_certificate;
    std::optional<std::string> web_base_url;
    std::optional<std::string> username;
    std::optional<std::string> password;
    std::optional<std::vector<std::string>> password_command;
    std::optional<std::map<std::string, std::string>> password_command_env;
    std::optional<std::filesystem::path> client_certificate;
    std::optional<std::filesystem::path> client_key;
    friend bool operator==(const RawInstanceFile&, const RawInstanceFile&) = default;
};

/// How an instance file authenticates.
struct Icinga2InstanceFileAuth {
    /// A user name with its password.
    struct Password {
        std::string username;
        std::string password;
        friend bool operator==(const Password&, const Password&) = default;
    };
    /// A user name whose password is the first line printed by a command (program, then arguments).
    struct PasswordCommand {
        std::string username;
        std::vector<std::string> password_command;
        std::map<std::string, std::string> password_command_env;
        friend bool operator==(const PasswordCommand&, const PasswordCommand&) = default;
    };
    /// A PEM client certificate with its private key.
    struct ClientCertificate {
        std::filesystem::path certificate;
        std::filesystem::path key;
        friend bool operator==(const ClientCertificate&, const ClientCertificate&) = default;
    };

    std::variant<Password, PasswordCommand, ClientCertificate> value;
    friend bool operator==(const Icinga2InstanceFileAuth&, const Icinga2InstanceFileAuth&) = default;
};

/// One read and validated instance file; a plain copyable value.
struct Icinga2InstanceFile {
    std::string url;
    std::optional<std::filesystem::path> ca_certificate;
    std::optional<std::string> web_base_url;
    Icinga2InstanceFileAuth auth;

    /// Applies the authentication rule; fails with the rule's message.
    [[nodiscard]] static tl::expected<Icinga2InstanceFile, std::string> try_from(RawInstanceFile raw);

    /// Reads TOML text into a validated file; fails with the reader's error (a rule failure has no position).
    [[nodiscard]] static tl::expected<Icinga2InstanceFile, TomlError> from_toml(std::string_view text);

    /// Reads and validates one regular file of at most `max_instance_file_bytes`; fails with ReadFile or Parse.
    [[nodiscard]] static tl::expected<Icinga2InstanceFile, Icinga2InstanceFileError> from_file(
        const std::filesystem::path& path);

    /// Reads every "*.toml" entry of a directory, as (instance name, file) sorted by the bytes of the name; the
    /// first failure ends it (ReadDir, ReadFile or Parse). An entry whose name is not valid UTF-8 is a ReadFile
    /// failure of that entry, so that no two files give the same instance name.
    [[nodiscard]] static tl::expected<std::vector<std::pair<std::string, Icinga2InstanceFile>>,
                                      Icinga2InstanceFileError>
    load_dir(const std::filesystem::path& dir);

    friend bool operator==(const Icinga2InstanceFile&, const Icinga2InstanceFile&) = default;
};

/// Reads TOML text into the raw record; fails with a positioned reader error that quotes no content of the text.
[[nodiscard]] tl::expected<RawInstanceFile, TomlError> read_raw_instance_file(std::string_view text);

/// The instance name of a directory entry: the name before a final ".toml", lossily converted to UTF-8; nothing for
/// an entry without that extension.
[[nodiscard]] std::optional<std::string> instance_name_of(std::string_view file_name);

}  // namespace ostrel::config::instance_file
