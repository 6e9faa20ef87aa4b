// Common names of client certificates: present, several, UTF-8, absent, unreadable.
#include "trelm_quorvix/config/certificate.hpp"

#include <gtest/gtest.h>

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

}  // namespace
