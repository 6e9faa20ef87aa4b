// The version line matches the version constant, which comes from the project version in CMake.
#include "trelm_quorvix/about.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>

TEST(About, VersionLineNamesProgramAndVersion) {
    EXPECT_EQ(trelm_quorvix::program_version, QUORVIX_VERSION);
    // Both sides come from CMake: an empty or unsubstituted version would still be equal.
    EXPECT_TRUE(std::regex_match(std::string(trelm_quorvix::program_version), std::regex(R"(\d+\.\d+\.\d+)")));
    EXPECT_EQ(trelm_quorvix::version_line(),
              std::string(trelm_quorvix::program_name) + " " + std::string(trelm_quorvix::program_version));
}
