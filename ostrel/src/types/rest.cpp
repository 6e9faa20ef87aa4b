// Texts of the HTTP methods used by requests.
#include "ostrel/types/rest.hpp"

namespace ostrel::types::rest {

// Gives the text of an HTTP method, and looks up the value at a JSON path inside a body, returning
// it as JSON text.
std::string_view to_string(HttpMethod method) noexcept {
    switch (method) {
        case HttpMethod::Get:
            return "GET";
        case HttpMethod::Post:
            return "POST";
    }
    return "GET";
}

// Follows the path one segment at a time. For {"a":[4,7]}, key a and then index 1 give the text 7.
// A body that does not parse, a missing key or an index past the end gives no value.
std::optional<std::string> referenced_value(std::string_view body, const json::Path& path) {
    json::Result<json::Value> document = json::parse_value(body, json::Paths::untracked);
    if (!document) {
        return std::nullopt;
    }
    // Points into document, so the text must be made before that goes out of scope.
    const json::Value* at = &*document;
    for (const json::PathSegment& segment : path.segments()) {
        switch (segment.kind()) {
            case json::PathSegment::Kind::index:
                if (at->kind() != json::Value::Kind::array || segment.position() >= at->as_array().size()) {
                    return std::nullopt;
                }
                at = &at->as_array()[static_cast<std::size_t>(segment.position())];
                break;
            case json::PathSegment::Kind::key:
                if (at->kind() != json::Value::Kind::object) {
                    return std::nullopt;
                }
                at = at->find(segment.text());
                if (at == nullptr) {
                    return std::nullopt;
                }
                break;
            case json::PathSegment::Kind::variant:
            // Such segments name no place in a plain value, so the search ends.
            case json::PathSegment::Kind::unknown:
                return std::nullopt;
        }
    }
    return json::to_text(*at);
}

}  // namespace ostrel::types::rest
