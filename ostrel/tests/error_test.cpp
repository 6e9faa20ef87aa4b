// Messages of the API package's error kinds and of file-system failures.
#include "ostrel/error.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>

namespace {

using ostrel::error::Error;
using Type = ostrel::types::enums::object_type::IcingaObjectType;

// A ceiling no file of these tests comes near.
constexpr std::size_t any_size = std::size_t{1} << 20U;

// Builds an error of each listed kind from its payload and compares kind, message and formatted
// text with the expected ones, so a changed wording shows up here before it reaches a caller that
// prints it.
TEST(Error, EveryKindHasItsMessage) {
    struct Case {
        Error error;
        Error::Kind kind;
        std::string message;
    };
    // Kinds with a choice in their wording appear more than once. A JSON error with a path puts it
    // first, as in `results[0].attrs: `, and one without a path starts at its own message. Status
    // 299 has no reason phrase to print, so a fixed placeholder follows the number. The object
    // type list is joined with commas, and a list of one has none.
    const std::vector<Case> cases = {
        {Error::CouldNotParseUrlInConfig{"bad scheme"}, Error::Kind::CouldNotParseUrlInConfig,
         "could not parse URL in config: bad scheme"},
        {Error::CouldNotBuildHttpClientFromSuppliedInformation{"no key"},
         Error::Kind::CouldNotBuildHttpClientFromSuppliedInformation,
         "could not build HTTP client from supplied information: no key"},
        {Error::JsonError{ostrel::json::Error(
             "missing field `name`", ostrel::json::Position{1, 9},
             ostrel::json::Path({ostrel::json::PathSegment::key("results"), ostrel::json::PathSegment::index(0),
                                 ostrel::json::PathSegment::key("attrs")}))},
         Error::Kind::JsonError,
         "error in json serialization/deserialization: results[0].attrs: missing field `name` at line 1 column 9"},
        {Error::JsonError{ostrel::json::Error("expected value", ostrel::json::Position{1, 1})}, Error::Kind::JsonError,
         "error in json serialization/deserialization: expected value at line 1 column 1"},
        {Error::EmptyResponseBody{204}, Error::Kind::EmptyResponseBody, "empty response body with status: 204 No Content"},
        {Error::EmptyResponseBody{200}, Error::Kind::EmptyResponseBody, "empty response body with status: 200 OK"},
        {Error::EmptyResponseBody{299}, Error::Kind::EmptyResponseBody,
         "empty response body with status: 299 <unknown status code>"},
        {Error::HttpClientError{"timed out"}, Error::Kind::HttpClientError, "HTTP client error: timed out"},
        {Error::CouldNotParseUrlFragment{"no base"}, Error::Kind::CouldNotParseUrlFragment,
         "could not parse URL fragment: no base"},
        {Error::FilterObjectTypeMismatch{{Type::Host, Type::Service, Type::Downtime}, Type::Comment},
         Error::Kind::FilterObjectTypeMismatch,
         "filter object type expected one of [Host, Service, Downtime] but was Comment"},
        {Error::FilterObjectTypeMismatch{{Type::Service}, Type::Host}, Error::Kind::FilterObjectTypeMismatch,
         "filter object type expected one of [Service] but was Host"},
        {Error::UninitializedFieldInBuilder{"comment"}, Error::Kind::UninitializedFieldInBuilder,
         "uninitialized field in builder: Field not initialized: comment"},
        {Error::AllServicesInvalidOnServiceDowntime{}, Error::Kind::AllServicesInvalidOnServiceDowntime,
         "all_services is invalid when targeting a service for a downtime"},
        {Error::DurationRequiredOnFlexibleDowntime{}, Error::Kind::DurationRequiredOnFlexibleDowntime,
         "duration is required for flexible downtimes"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.kind(), c.kind) << c.message;
        EXPECT_EQ(c.error.message(), c.message);
        // The fmt formatter has to give the same text as message(), since log lines and error
        // strings are expected to read alike.
        EXPECT_EQ(fmt::format("{}", c.error), c.message);
    }
}

TEST(Error, CaFileFailuresNameOperationAndPath) {
    // The file is never created here, so opening it fails with the system's "No such file or
    // directory" text, which the message carries at its end.
    const auto missing = std::filesystem::path(testing::TempDir()) / "no-such-ca.pem";
    auto read = ostrel::fs::read_regular_file(missing, any_size);
    // error() may be called only on a failed result, hence the assertion that stops the test
    // first.
    ASSERT_FALSE(read.has_value());
    const Error e = Error::CouldNotReadCACertFile{read.error()};
    EXPECT_EQ(e.message(), "could not read CA certificate file: failed to open file `" + missing.string() +
                               "`: No such file or directory");

    // A directory does exist, so the failure is expected under the read operation, not the open
    // one that the missing file gives.
    auto dir = ostrel::fs::read_regular_file(testing::TempDir(), any_size);
    ASSERT_FALSE(dir.has_value());
    EXPECT_EQ(dir.error().operation, ostrel::fs::Operation::ReadFromFile);
    EXPECT_EQ(dir.error().message(), "failed to read from file `" + testing::TempDir() + "`: Is a directory");
}

TEST(Error, ReadFileKeepsBytes) {
    const auto path = std::filesystem::path(testing::TempDir()) / "bytes.bin";
    // The length is passed because the literal holds a zero byte: without it the string would end
    // after "a" and the test would lose the bytes it is about.
    const std::string bytes("a\0b\xff\n", 5);
    // The stream is a temporary, destroyed at the end of this statement, so the bytes are flushed
    // and the file closed before the read below.
    std::ofstream(path, std::ios::binary) << bytes;
    auto read = ostrel::fs::read_regular_file(path, any_size);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, bytes);
}

}  // namespace
