// An HTTP request under construction: method, URL, headers, body and time-out.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "ostrel/types/rest.hpp"

namespace ostrel::api {

/// One request header; a sensitive one (credentials) is never shown in any diagnostic.
struct HttpHeader {
    std::string name;
    std::string value;
    bool sensitive = false;
};

/// A request as handed to the HTTP client.
struct HttpRequest {
    types::rest::HttpMethod method = types::rest::HttpMethod::Get;
    std::string url;
    std::vector<HttpHeader> headers;
    std::optional<std::string> body;
    /// Bounds the whole exchange (connect, send, head and body) when set.
    std::optional<std::chrono::milliseconds> timeout;
};

}  // namespace ostrel::api
