// The smallest request a client test can send: one GET of "v1/status", its reply body taken as it is.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <boost/url/url.hpp>
#include <boost/url/url_view.hpp>
#include <tl/expected.hpp>

#include "ostrel/error.hpp"
#include "ostrel/types/rest.hpp"
#include "ostrel/url.hpp"

namespace ostrel::test {

/// One GET of "v1/status" without a body.
struct Probe {
    using Reply = std::string;
    [[nodiscard]] ostrel::types::rest::HttpMethod method() const { return ostrel::types::rest::HttpMethod::Get; }
    [[nodiscard]] ostrel::error::Result<boost::urls::url> url(const boost::urls::url_view& base) const {
        return ostrel::url::join(base, "v1/status");
    }
    [[nodiscard]] ostrel::error::Result<std::optional<ostrel::types::rest::RequestBody>> request_body() const {
        return std::nullopt;
    }
};

/// Decodes a reply body as its text.
struct Text {
    [[nodiscard]] tl::expected<std::string, ostrel::types::rest::DecodeFailure> decode(std::string_view body) const {
        return std::string(body);
    }
    [[nodiscard]] std::string debug(const std::string& s) const { return s; }
};

}  // namespace ostrel::test
