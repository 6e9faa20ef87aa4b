// The version line matches the version constant.
#include "trelm_quorvix/about.hpp"

#include <gtest/gtest.h>

#include <string>

TEST(About, VersionLineNamesProgramAndVersion) {
    EXPECT_EQ(trelm_quorvix::version_line(),
              std::string(trelm_quorvix::program_name) + " " + std::string(trelm_quorvix::program_version));
}
