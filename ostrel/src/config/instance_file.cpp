// Instance files: the authentication rule, reading one file and reading a directory of them.
#include "ostrel/config/instance_file.hpp"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "ostrel/fs.hpp"
#include "ostrel/utf8.hpp"
#include "ostrel/utf8_text.hpp"

namespace ostrel::config::instance_file {
namespace {

// Turns TOML instance files into values that hold exactly one kind of authentication. from_file
// reads one file, checks that it is UTF-8 and hands the text to from_toml, which parses it and
// lets try_from apply the authentication rule. load_dir does this for each "*.toml" entry of a
// directory and returns pairs of name and file, sorted by name. The first failure ends the work,
// so load_dir returns either the full list or one error.
constexpr std::string_view exactly_one =
    "expected exactly one of: username with password, username with password_command, or client_certificate with "
    "client_key";
constexpr std::string_view env_without_command = "password_command_env requires password_command";

// What is not UTF-8: the text of an instance file, or the name of one.
enum class NotUtf8 { content = 1, file_name = 2 };

// The error category of text that is not UTF-8, shown like the other reasons a file cannot be read.
class Utf8Category final : public std::error_category {
public:
    [[nodiscard]] const char* name() const noexcept override { return "utf-8"; }
    [[nodiscard]] std::string message(int condition) const override {
        return condition == static_cast<int>(NotUtf8::file_name) ? "file name is not valid UTF-8"
                                                                 : "stream did not contain valid UTF-8";
    }
};

// A std::error_code keeps a pointer to its category, and categories compare by address, so there
// has to be one object that lives as long as the program.
const std::error_category& utf8_category() noexcept {
    static const Utf8Category category;
    return category;
}

struct DirCloser {
    void operator()(DIR* dir) const noexcept { ::closedir(dir); }
};

}  // namespace

// Each branch tests the fields it needs and also the absence of those of the other kinds.
// Username, password and client_key together therefore match no branch and give the "exactly one"
// message, as does a file with no authentication at all.
tl::expected<Icinga2InstanceFile, std::string> Icinga2InstanceFile::try_from(RawInstanceFile raw) {
    const bool u = raw.username.has_value();
    const bool p = raw.password.has_value();
    const bool c = raw.password_command.has_value();
    const bool e = raw.password_command_env.has_value();
    const bool cc = raw.client_certificate.has_value();
    const bool k = raw.client_key.has_value();

    Icinga2InstanceFileAuth auth;
    if (u && p && !c && !cc && !k) {
        // Gets its own message because the rest is a valid choice. Where the other fields are
        // wrong too, the "exactly one" message is given instead.
        if (e) {
            return tl::unexpected(std::string(env_without_command));
        }
        auth.value = Icinga2InstanceFileAuth::Password{std::move(*raw.username), std::move(*raw.password)};
    } else if (u && c && !p && !cc && !k) {
        // A missing password_command_env becomes an empty map.
        auth.value = Icinga2InstanceFileAuth::PasswordCommand{
            std::move(*raw.username), std::move(*raw.password_command),
            e ? std::move(*raw.password_command_env) : std::map<std::string, std::string>{}};
    } else if (cc && k && !u && !p && !c) {
        if (e) {
            return tl::unexpected(std::string(env_without_command));
        }
        auth.value = Icinga2InstanceFileAuth::ClientCertificate{std::move(*raw.client_certificate),
                                                                std::move(*raw.client_key)};
    } else {
        return tl::unexpected(std::string(exactly_one));
    }
    return Icinga2InstanceFile{std::move(raw.url), std::move(raw.ca_certificate), std::move(raw.web_base_url),
                               std::move(auth)};
}

tl::expected<Icinga2InstanceFile, TomlError> Icinga2InstanceFile::from_toml(std::string_view text) {
    auto raw = read_raw_instance_file(text);
    if (!raw) {
        return tl::unexpected(std::move(raw.error()));
    }
    auto file = try_from(std::move(*raw));
    if (!file) {
        // The rule is about the combination of fields, so there is no single place in the text to
        // point to.
        return tl::unexpected(TomlError{std::nullopt, std::move(file.error()), {}});
    }
    return std::move(*file);
}

tl::expected<Icinga2InstanceFile, Icinga2InstanceFileError> Icinga2InstanceFile::from_file(
    const std::filesystem::path& path) {
    auto text = fs::read_regular_file(path, max_instance_file_bytes);
    if (!text) {
        return tl::unexpected(Icinga2InstanceFileError::ReadFile{std::move(text.error())});
    }
    // A result that tests true means the text is invalid.
    if (utf8::validate(*text)) {
        return tl::unexpected(Icinga2InstanceFileError::ReadFile{
            fs::FileError{fs::Operation::ReadFromFile, path,
                          std::error_code(static_cast<int>(NotUtf8::content), utf8_category())}});
    }
    auto file = from_toml(*text);
    if (!file) {
        return tl::unexpected(Icinga2InstanceFileError::Parse{path, std::move(file.error())});
    }
    return std::move(*file);
}

// The name is what stands before the last dot, and the ending must be exactly "toml": "a.b.toml"
// gives "a.b", while ".toml", "a.TOML" and "a" give nothing.
std::optional<std::string> instance_name_of(std::string_view file_name) {
    if (file_name == "..") {
        return std::nullopt;
    }
    const auto dot = file_name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        return std::nullopt;
    }
    if (file_name.substr(dot + 1) != "toml") {
        return std::nullopt;
    }
    return utf8::to_lossy(file_name.substr(0, dot));
}

tl::expected<std::vector<std::pair<std::string, Icinga2InstanceFile>>, Icinga2InstanceFileError>
Icinga2InstanceFile::load_dir(const std::filesystem::path& dir) {
    // Takes the error number by value, so errno is read before copying the path could change it.
    const auto dir_error = [&](int err) {
        return tl::unexpected(Icinga2InstanceFileError::ReadDir{
            fs::FileError{fs::Operation::ReadDirectory, dir, std::error_code(err, std::generic_category())}});
    };
    std::unique_ptr<DIR, DirCloser> listing(::opendir(dir.c_str()));
    if (!listing) {
        return dir_error(errno);
    }
    std::vector<std::pair<std::string, Icinga2InstanceFile>> out;
    for (;;) {
        // readdir returns null both at the end and on failure, and only errno tells them apart. It
        // is reset on every pass because reading the previous file may have set it.
        errno = 0;
        const dirent* entry = ::readdir(listing.get());
        if (entry == nullptr) {
            if (errno != 0) {
                return dir_error(errno);
            }
            break;
        }
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..") {
            continue;
        }
        // Comes before the UTF-8 check on the name, so an unrelated file with a badly encoded name
        // is skipped, while one ending in ".toml" fails the load.
        auto instance = instance_name_of(name);
        if (!instance) {
            continue;
        }
        const auto path = dir / std::filesystem::path(std::string(name));
        if (utf8::validate(name)) {
            // With invalid bytes replaced, names such as "a\xff" and "a\xfe" would both be "a\u{fffd}": one
            // instance name would stand for two files.
            const std::error_code not_utf8(static_cast<int>(NotUtf8::file_name), utf8_category());
            return tl::unexpected(
                Icinga2InstanceFileError::ReadFile{fs::FileError{fs::Operation::OpenFile, path, not_utf8}});
        }
        auto file = from_file(path);
        if (!file) {
            return tl::unexpected(std::move(file.error()));
        }
        out.emplace_back(std::move(*instance), std::move(*file));
    }
    // readdir gives entries in no set order. Sorting makes the result repeatable; it goes by
    // bytes, so "Zeta" comes before "alpha".
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

}  // namespace ostrel::config::instance_file
