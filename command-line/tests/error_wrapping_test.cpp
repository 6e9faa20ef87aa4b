// The library error shows the API package's errors and the instance file errors through their own messages.
#include "trelm_quorvix/error.hpp"

#include <gtest/gtest.h>

namespace {

using trelm_quorvix::error::Error;
namespace inf = ostrel::config::instance_file;

// Each wrapper puts one prefix before the inner error's own text and changes nothing else in it.
TEST(ErrorWrapping, WrappedErrorsKeepTheirMessage) {
    const Error icinga = Error::Icinga{ostrel::error::Error::EmptyResponseBody{204}};
    EXPECT_EQ(icinga.message(), "Icinga API error: empty response body with status: 204 No Content");
    EXPECT_EQ(icinga.exit_code(), 1);

    const Error empty = Error::InstanceConfig{inf::Icinga2InstanceFileError::PasswordCommandEmpty{}};
    EXPECT_EQ(empty.message(), "instance config error: password_command is empty");
    EXPECT_EQ(empty.exit_code(), 1);

    // Here an API package error sits inside an instance file error. Only the outer prefix appears,
    // with no "Icinga API error: " in the middle.
    const Error client = Error::InstanceConfig{inf::Icinga2InstanceFileError::Client{
        ostrel::error::Error::CouldNotParseUrlInConfig{"empty host"}}};
    EXPECT_EQ(client.message(), "instance config error: could not parse URL in config: empty host");

    // The parse error's text runs over two lines and ends with a newline, and wrapping has to keep
    // both line ends.
    const Error parse = Error::InstanceConfig{inf::Icinga2InstanceFileError::Parse{
        "/etc/i/a.toml", inf::TomlError{inf::TomlPosition{1, 1}, "missing field `url`", {}}}};
    EXPECT_EQ(parse.message(),
              "instance config error: could not parse instance config file /etc/i/a.toml: TOML parse error at line 1, "
              "column 1\nmissing field `url`\n");
    // The formatter must not trim or join lines either.
    EXPECT_EQ(fmt::format("{}", parse), parse.message());
}

}  // namespace
