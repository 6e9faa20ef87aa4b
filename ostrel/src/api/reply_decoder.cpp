// Following a decoding failure's path through the reply body, for the diagnostic record.
#include "ostrel/api/reply_decoder.hpp"

namespace ostrel::api::reply_decoder {

// Finds the JSON value that a decoding error points at and packs it with the error's texts into
// one record. The body is parsed again without path tracking, and the error's path is then walked
// one segment at a time from the root. With {"results":[5]}, the key "results" followed by index 0
// gives the text 5, while an empty path gives the whole document. A body that does not parse, or a
// path that does not fit it, gives nullopt.
std::optional<std::string> value_at_path(std::string_view body, const json::Path& path) {
    json::Result<json::Value> document = json::parse_value(body, json::Paths::untracked);
    if (!document) {
        return std::nullopt;
    }
    const json::Value* at = &*document;
    for (const json::PathSegment& segment : path.segments()) {
        switch (segment.kind()) {
            case json::PathSegment::Kind::index: {
                // The bound is tested before the cast below, so a position too large for the array
                // never reaches the element access.
                if (at->kind() != json::Value::Kind::array || segment.position() >= at->as_array().size()) {
                    return std::nullopt;
                }
                at = &at->as_array()[static_cast<std::size_t>(segment.position())];
                break;
            }
            case json::PathSegment::Kind::key: {
                if (at->kind() != json::Value::Kind::object) {
                    return std::nullopt;
                }
                at = at->find(segment.text());
                if (at == nullptr) {
                    return std::nullopt;
                }
                break;
            }
            case json::PathSegment::Kind::variant:
            case json::PathSegment::Kind::unknown:
                return std::nullopt;
        }
    }
    return json::to_text(*at);
}

types::rest::DecodeFailure decode_failure(std::string_view body, const json::Error& error) {
    types::rest::DecodeFailure failure;
    failure.path = error.path().to_string();
    failure.message = error.error_text();
    failure.display = error.to_string();
    // The body must be the text that the error came from, or the path may lead to an unrelated
    // value.
    failure.referenced_value = value_at_path(body, error.path());
    return failure;
}

}  // namespace ostrel::api::reply_decoder
