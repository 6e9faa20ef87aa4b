// Building a client: identity files, CA files, identity blocks, base URLs, and the redacted form of the auth.
#include "ostrel/api/async_client.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "support/in_child.hpp"
#include "support/pki.hpp"
#include "temp_dir.hpp"

namespace {

using ostrel::api::async_client::Icinga2Async;
using ostrel::config::Icinga2Auth;
using ostrel::error::Error;
using ostrel::test::pki;
using ostrel::test::read_text;

std::filesystem::path write_temp(const std::string& name, const std::string& text) {
    const auto path = std::filesystem::path(testing::TempDir()) / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

ostrel::error::Result<Icinga2Async> build(std::string_view url, std::optional<std::filesystem::path> ca,
                                          Icinga2Auth auth) {
    return Icinga2Async::from_parts_with_timeouts(url, ca, std::move(auth), {},
                                                  [](std::string_view) { return std::nullopt; });
}

TEST(ClientCertificateFromFiles, JoinsWithExactlyOneLineFeed) {
    const auto key = write_temp("key.pem", "KEY\n");
    const struct {
        std::string certificate;
        std::string identity;
    } cases[] = {
        {"CERT", "CERT\nKEY\n"},
        {"CERT\n", "CERT\nKEY\n"},
        {"CERT\n\n", "CERT\n\nKEY\n"},
        {"", "\nKEY\n"},
    };
    for (const auto& c : cases) {
        const auto cert = write_temp("cert.pem", c.certificate);
        auto auth = Icinga2Auth::client_certificate_from_files(cert, key);
        ASSERT_TRUE(auth.has_value());
        ASSERT_NE(auth->client_certificate(), nullptr);
        EXPECT_EQ(auth->client_certificate()->identity_pem, c.identity);
        EXPECT_EQ(auth->username(), "");
    }
}

TEST(ClientCertificateFromFiles, FailsWithTheFirstUnreadableFile) {
    const auto missing_cert = std::filesystem::path(testing::TempDir()) / "missing-cert.pem";
    const auto missing_key = std::filesystem::path(testing::TempDir()) / "missing-key.pem";
    auto both = Icinga2Auth::client_certificate_from_files(missing_cert, missing_key);
    ASSERT_FALSE(both.has_value());
    EXPECT_EQ(both.error().message(), "failed to open file `" + missing_cert.string() + "`: No such file or directory");
    auto key_only = Icinga2Auth::client_certificate_from_files(pki().client_cert, missing_key);
    ASSERT_FALSE(key_only.has_value());
    EXPECT_EQ(key_only.error().path, missing_key);
}

TEST(PemFiles, SpecialAndOversizedFilesFailAtOnce) {
    // A FIFO without a writer would hold an ordinary open forever, /dev/zero or a huge file would be read without
    // end: every read runs in a child with a deadline, so a wait fails the test instead of hanging it.
    ostrel::testing::TempDir dir;
    const auto fifo = dir.path() / "fifo.pem";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto zero = dir.path() / "zero.pem";
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    const auto big = dir.path() / "big.pem";
    {
        const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(ostrel::config::max_pem_file_bytes) + 1), 0);
        ::close(fd);
    }
    const auto& p = pki();
    struct Case {
        std::filesystem::path path;
        std::string_view reason;
    };
    const std::vector<Case> cases = {
        {fifo, "not a regular file"},
        {zero, "not a regular file"},
        {big, "larger than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.filename().string());
        const std::string refused = "failed to read from file `" + c.path.string() + "`: " + std::string(c.reason);
        EXPECT_EQ(ostrel::test::in_child([&] {
                      auto client = build("https://localhost/", c.path, Icinga2Auth::Basic{"u", "p"});
                      return client ? std::string("built") : client.error().message();
                  }),
                  "could not read CA certificate file: " + refused);
        const auto identity = [](const std::filesystem::path& certificate, const std::filesystem::path& key) {
            auto auth = Icinga2Auth::client_certificate_from_files(certificate, key);
            return auth ? std::string("read") : auth.error().message();
        };
        EXPECT_EQ(ostrel::test::in_child([&] { return identity(c.path, p.client_key_pkcs8); }), refused);
        EXPECT_EQ(ostrel::test::in_child([&] { return identity(p.client_cert, c.path); }), refused);
    }

    // A file at the ceiling is read; what it holds is judged afterwards.
    const auto at_ceiling = write_temp("at-ceiling.pem", read_text(p.ca_cert) +
                                                             std::string(ostrel::config::max_pem_file_bytes -
                                                                             read_text(p.ca_cert).size(),
                                                                         '\n'));
    EXPECT_TRUE(build("https://localhost/", at_ceiling, Icinga2Auth::Basic{"u", "p"}));
}

TEST(Icinga2Auth, FormattedFormHidesSecrets) {
    const Icinga2Auth basic = Icinga2Auth::Basic{"ad\"min", "hunter2"};
    EXPECT_EQ(fmt::format("{}", basic), R"(Basic { username: "ad\"min", password: <redacted> })");
    EXPECT_EQ(basic.username(), "ad\"min");
    auto certificate = Icinga2Auth::client_certificate_from_files(pki().client_cert, pki().client_key_pkcs8);
    ASSERT_TRUE(certificate.has_value());
    EXPECT_EQ(fmt::format("{}", *certificate), "ClientCertificate { identity_pem: <redacted> }");
}

TEST(Icinga2Async, KeepsWhatItWasBuiltWith) {
    auto client = Icinga2Async::from_parts_with_timeouts(
        "https://icinga.example.com:5665/icinga/", std::nullopt, Icinga2Auth::Basic{"root", "pw"},
        {std::chrono::seconds(10), std::chrono::seconds(30)}, [](std::string_view) { return std::nullopt; });
    ASSERT_TRUE(client.has_value());
    EXPECT_EQ(client->url().buffer(), "https://icinga.example.com:5665/icinga/");
    EXPECT_EQ(client->username(), "root");
    EXPECT_EQ(client->request_timeout(), std::chrono::milliseconds(30000));
    EXPECT_EQ(client->auth(), Icinga2Auth(Icinga2Auth::Basic{"root", "pw"}));
}

struct BuildCase {
    std::string name;
    std::string url;
    std::optional<std::filesystem::path> ca;
    std::optional<std::pair<std::filesystem::path, std::filesystem::path>> identity;
    std::optional<Error::Kind> failure;  // absent: builds
};

TEST(Icinga2Async, BuildOutcomes) {
    const auto& p = pki();
    const auto no_blocks = write_temp("no-blocks.pem", "just some text\n");
    // Valid base64, but not DER.
    const auto corrupt = write_temp("corrupt-ca.pem", read_text(p.ca_cert) +
                                                          "-----BEGIN CERTIFICATE-----\naGVsbG8gd29ybGQ=\n"
                                                          "-----END CERTIFICATE-----\n");
    const auto garbage_block = write_temp("garbage-ca.pem", "-----BEGIN CERTIFICATE-----\n!!!!\n-----END CERTIFICATE-----\n");
    const auto foreign = write_temp("foreign.pem", read_text(p.client_key_pkcs8) +
                                                       "-----BEGIN ENCRYPTED PRIVATE KEY-----\nAAAA\n-----END ENCRYPTED PRIVATE KEY-----\n");
    const auto empty = write_temp("empty.pem", "");
    const auto missing = std::filesystem::path(testing::TempDir()) / "missing-ca.pem";
    using K = Error::Kind;
    const std::vector<BuildCase> cases = {
        {"https URL", "https://localhost:5665", std::nullopt, std::nullopt, std::nullopt},
        {"host and port read as a scheme", "icinga.example.com:5665", std::nullopt, std::nullopt, std::nullopt},
        {"bare host", "localhost", std::nullopt, std::nullopt, K::CouldNotParseUrlInConfig},
        {"empty host", "https://", std::nullopt, std::nullopt, K::CouldNotParseUrlInConfig},
        {"space", "https://local host/", std::nullopt, std::nullopt, K::CouldNotParseUrlInConfig},
        {"extra CA", "https://localhost/", p.ca_cert, std::nullopt, std::nullopt},
        {"CA file without blocks", "https://localhost/", no_blocks, std::nullopt, std::nullopt},
        {"missing CA file", "https://localhost/", missing, std::nullopt, K::CouldNotReadCACertFile},
        {"CA file is a directory", "https://localhost/", std::filesystem::path(testing::TempDir()), std::nullopt,
         K::CouldNotReadCACertFile},
        {"undecodable CA", "https://localhost/", corrupt, std::nullopt, K::CouldNotBuildHttpClientFromSuppliedInformation},
        {"CA block not base64", "https://localhost/", garbage_block, std::nullopt,
         K::CouldNotBuildHttpClientFromSuppliedInformation},
        {"CA read before URL", "localhost", missing, std::nullopt, K::CouldNotReadCACertFile},
        {"PKCS#8 EC key", "https://localhost/", std::nullopt, std::pair(p.client_cert, p.client_key_pkcs8), std::nullopt},
        {"SEC1 EC key", "https://localhost/", std::nullopt, std::pair(p.client_cert, p.client_key_sec1), std::nullopt},
        {"PKCS#1 RSA key", "https://localhost/", std::nullopt, std::pair(p.rsa_client_cert, p.rsa_client_key_pkcs1),
         std::nullopt},
        {"EC PARAMETERS block", "https://localhost/", std::nullopt, std::pair(p.client_cert, p.client_key_with_params),
         K::CouldNotBuildHttpClientFromSuppliedInformation},
        {"encrypted key block", "https://localhost/", std::nullopt, std::pair(p.client_cert, foreign),
         K::CouldNotBuildHttpClientFromSuppliedInformation},
        {"key of another certificate", "https://localhost/", std::nullopt, std::pair(p.client_cert, p.mismatched_key),
         K::CouldNotBuildHttpClientFromSuppliedInformation},
        {"no certificate", "https://localhost/", std::nullopt, std::pair(empty, p.client_key_pkcs8),
         K::CouldNotBuildHttpClientFromSuppliedInformation},
        {"no key", "https://localhost/", std::nullopt, std::pair(p.client_cert, empty),
         K::CouldNotBuildHttpClientFromSuppliedInformation},
        {"identity checked before URL", "localhost", std::nullopt, std::pair(p.client_cert, empty),
         K::CouldNotBuildHttpClientFromSuppliedInformation},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Icinga2Auth auth = Icinga2Auth::Basic{"u", "p"};
        if (c.identity) {
            auto read = Icinga2Auth::client_certificate_from_files(c.identity->first, c.identity->second);
            ASSERT_TRUE(read.has_value());
            auth = std::move(*read);
        }
        auto client = build(c.url, c.ca, std::move(auth));
        if (!c.failure) {
            EXPECT_TRUE(client.has_value()) << client.error().message();
            continue;
        }
        ASSERT_FALSE(client.has_value());
        EXPECT_EQ(client.error().kind(), *c.failure) << client.error().message();
    }
}

TEST(Icinga2Async, BuildMessages) {
    const auto missing = std::filesystem::path(testing::TempDir()) / "missing-ca.pem";
    auto no_ca = build("https://localhost/", missing, Icinga2Auth::Basic{"u", "p"});
    ASSERT_FALSE(no_ca.has_value());
    EXPECT_EQ(no_ca.error().message(), "could not read CA certificate file: failed to open file `" + missing.string() +
                                           "`: No such file or directory");
    auto bad_url = build("localhost", std::nullopt, Icinga2Auth::Basic{"u", "p"});
    ASSERT_FALSE(bad_url.has_value());
    EXPECT_TRUE(bad_url.error().message().starts_with("could not parse URL in config: ")) << bad_url.error().message();
    auto mismatch = Icinga2Auth::client_certificate_from_files(pki().client_cert, pki().mismatched_key);
    ASSERT_TRUE(mismatch.has_value());
    auto bad_key = build("https://localhost/", std::nullopt, std::move(*mismatch));
    ASSERT_FALSE(bad_key.has_value());
    EXPECT_TRUE(bad_key.error().message().starts_with(
        "could not build HTTP client from supplied information: client key not accepted"))
        << bad_key.error().message();
}

}  // namespace
