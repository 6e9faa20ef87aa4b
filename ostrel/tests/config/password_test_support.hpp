// What the password command tests share: their fixtures and how a result reads.
#pragma once

#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "ostrel/config/instance_file_error.hpp"

namespace ostrel::test::password {

using Result = tl::expected<std::string, ostrel::config::instance_file::Icinga2InstanceFileError>;

/// The path of a script in the tests' password data.
inline std::string fixture(std::string_view name) {
    return std::string(OSTREL_TEST_DATA_DIR) + "/password/" + std::string(name);
}

/// "password {}" for a password, else the error's message.
inline std::string message(const Result& r) { return r ? "password " + *r : r.error().message(); }

}  // namespace ostrel::test::password
