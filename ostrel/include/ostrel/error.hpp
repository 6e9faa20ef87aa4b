// The general error of the API package: building clients, sending requests, decoding replies, builders.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <tl/expected.hpp>

#include "ostrel/fs.hpp"
#include "ostrel/json/error.hpp"
#include "ostrel/message_formatter.hpp"
#include "ostrel/one_of.hpp"
#include "ostrel/types/enums/object_type.hpp"

namespace ostrel::error {
namespace detail {

/// The kinds of `Error`.
struct ErrorKinds {
    /// The base URL of an instance does not parse; carries the URL parser's message.
    struct CouldNotParseUrlInConfig {
        std::string source;
        friend bool operator==(const CouldNotParseUrlInConfig&, const CouldNotParseUrlInConfig&) = default;
    };
    /// The HTTP client could not be built (identity, CA certificate, TLS set-up); carries its error text.
    struct CouldNotBuildHttpClientFromSuppliedInformation {
        std::string source;
        friend bool operator==(const CouldNotBuildHttpClientFromSuppliedInformation&,
                               const CouldNotBuildHttpClientFromSuppliedInformation&) = default;
    };
    /// The CA certificate file could not be read.
    struct CouldNotReadCACertFile {
        fs::FileError source;
        friend bool operator==(const CouldNotReadCACertFile&, const CouldNotReadCACertFile&) = default;
    };
    /// A reply did not decode; carries the reader's error with the path of the failing element.
    struct JsonError {
        json::Error source;
        friend bool operator==(const JsonError&, const JsonError&) = default;
    };
    /// The reply body was empty; carries the HTTP status code.
    struct EmptyResponseBody {
        std::uint16_t status = 0;
        friend bool operator==(const EmptyResponseBody&, const EmptyResponseBody&) = default;
    };
    /// The exchange failed in transport (connect, TLS, send, time-out, reading the body).
    struct HttpClientError {
        std::string source;
        friend bool operator==(const HttpClientError&, const HttpClientError&) = default;
    };
    /// A request path could not be joined to the base URL; carries the URL parser's message.
    struct CouldNotParseUrlFragment {
        std::string source;
        friend bool operator==(const CouldNotParseUrlFragment&, const CouldNotParseUrlFragment&) = default;
    };
    /// A request builder got a filter of an object type it does not accept.
    struct FilterObjectTypeMismatch {
        std::vector<types::enums::object_type::IcingaObjectType> expected;
        types::enums::object_type::IcingaObjectType actual;
        friend bool operator==(const FilterObjectTypeMismatch&, const FilterObjectTypeMismatch&) = default;
    };
    /// A required builder field was never set; carries the field's name.
    struct UninitializedFieldInBuilder {
        std::string field;
        friend bool operator==(const UninitializedFieldInBuilder&, const UninitializedFieldInBuilder&) = default;
    };
    /// A downtime for a service filter asked for all services.
    struct AllServicesInvalidOnServiceDowntime {
        friend bool operator==(const AllServicesInvalidOnServiceDowntime&,
                               const AllServicesInvalidOnServiceDowntime&) = default;
    };
    /// A flexible downtime without a duration.
    struct DurationRequiredOnFlexibleDowntime {
        friend bool operator==(const DurationRequiredOnFlexibleDowntime&,
                               const DurationRequiredOnFlexibleDowntime&) = default;
    };

    /// The kinds in declaration order; `kind()` is the index of the held alternative.
    enum class Kind {
        CouldNotParseUrlInConfig,
        CouldNotBuildHttpClientFromSuppliedInformation,
        CouldNotReadCACertFile,
        JsonError,
        EmptyResponseBody,
        HttpClientError,
        CouldNotParseUrlFragment,
        FilterObjectTypeMismatch,
        UninitializedFieldInBuilder,
        AllServicesInvalidOnServiceDowntime,
        DurationRequiredOnFlexibleDowntime,
    };

    using Variant = std::variant<CouldNotParseUrlInConfig, CouldNotBuildHttpClientFromSuppliedInformation,
                                 CouldNotReadCACertFile, JsonError, EmptyResponseBody, HttpClientError,
                                 CouldNotParseUrlFragment, FilterObjectTypeMismatch, UninitializedFieldInBuilder,
                                 AllServicesInvalidOnServiceDowntime, DurationRequiredOnFlexibleDowntime>;
};

}  // namespace detail

/// One failure of the API package; each kind has one fixed message wrapping what it carries.
class Error : public OneOf<detail::ErrorKinds> {
public:
    using OneOf::OneOf;

    /// The display text.
    [[nodiscard]] std::string message() const;
};

/// The result of every fallible operation of the API package.
template <class T>
using Result = tl::expected<T, Error>;

/// The standard reason phrase of an HTTP status code ("No Content"), or "<unknown status code>".
[[nodiscard]] std::string_view reason_phrase(unsigned status) noexcept;

}  // namespace ostrel::error

template <>
struct fmt::formatter<ostrel::error::Error> : ostrel::MessageFormatter {};
