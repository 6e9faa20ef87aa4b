// Common names of client certificates: present, several, UTF-8, absent, unreadable.
#include "trelm_quorvix/config/certificate.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ostrel/config/auth.hpp"
#include "support/in_child.hpp"
#include "temp_dir.hpp"

namespace {

namespace cfg = trelm_quorvix::config;
using trelm_quorvix::error::Error;

// The build has to define QUORVIX_TEST_DATA_DIR as a string. The same path is used to build the
// expected messages, so both sides spell it alike.
std::filesystem::path cert(std::string_view name) {
    return std::filesystem::path(QUORVIX_TEST_DATA_DIR) / "certs" / std::string(name);
}

TEST(CertificateCommonName, FirstCommonNameOfTheSubject) {
    auto name = cfg::certificate_common_name(cert("with-cn.crt"));
    ASSERT_TRUE(name) << name.error().message();
    EXPECT_EQ(*name, "icinga-api-user");

    auto utf8 = cfg::certificate_common_name(cert("utf8-cn.crt"));
    ASSERT_TRUE(utf8) << utf8.error().message();
    // The bytes C3 B6 are the UTF-8 form of ö. The second escape ends before the r because r is
    // not a hex digit.
    EXPECT_EQ(*utf8, "J\xC3\xB6rg");
}

// A certificate that lacks a name and one that cannot be read share a message prefix with the path
// in it. A file that cannot be opened is reported as an I/O error instead.
TEST(CertificateCommonName, Failures) {
    auto none = cfg::certificate_common_name(cert("no-cn.crt"));
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().message(), "could not read the common name of the client certificate " +
                                          cert("no-cn.crt").string() + ": the subject has no common name");

    auto garbage = cfg::certificate_common_name(cert("garbage.crt"));
    ASSERT_FALSE(garbage);
    ASSERT_TRUE(garbage.error().is<Error::ClientCertificate>());
    // Just the start is compared, as the reason after the path is left open here.
    EXPECT_TRUE(garbage.error().message().starts_with("could not read the common name of the client certificate " +
                                                      cert("garbage.crt").string() + ": "));

    auto missing = cfg::certificate_common_name(cert("missing.crt"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message(),
              "I/O error: failed to open file `" + cert("missing.crt").string() + "`: No such file or directory");
}

TEST(CertificateCommonName, SpecialAndOversizedFilesFailAtOnce) {
    // Each read runs in a child with a deadline: a FIFO without a writer would hold an ordinary open forever,
    // /dev/zero or a huge file would be read without end.
    ostrel::testing::TempDir dir;
    struct Case {
        std::string_view name;
        bool (*make)(const std::filesystem::path&);
        std::string_view reason;
    };
    const std::vector<Case> cases = {
        {"fifo.crt", [](const std::filesystem::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; },
         "not a regular file"},
        {"zero.crt", [](const std::filesystem::path& p) { return ::symlink("/dev/zero", p.c_str()) == 0; },
         "not a regular file"},
        {"big.crt",
         [](const std::filesystem::path& p) {
             const auto size = static_cast<off_t>(ostrel::config::max_pem_file_bytes) + 1;
             const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
             const bool sized = fd >= 0 && ::ftruncate(fd, size) == 0;
             return fd >= 0 && ::close(fd) == 0 && sized;
         },
         "larger than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir.path() / std::string(c.name);
        ASSERT_TRUE(c.make(path));
        EXPECT_EQ(ostrel::test::in_child([&] {
                      auto name = cfg::certificate_common_name(path);
                      return name ? "read " + *name : name.error().message();
                  }),
                  "I/O error: failed to read from file `" + path.string() + "`: " + std::string(c.reason));
    }
}

}  // namespace
