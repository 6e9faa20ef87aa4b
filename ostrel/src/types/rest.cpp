// Texts of the HTTP methods used by requests.
#include "ostrel/types/rest.hpp"

#include <algorithm>
#include <vector>

namespace ostrel::types::rest {

// Gives the text of an HTTP method and finds, as JSON text, the value that a path points to in a
// body. The lookup has two forms: one parses the whole body, the other first cuts out a given-back
// byte range, adjusts the path to match and calls the first.
std::string_view to_string(HttpMethod method) noexcept {
    switch (method) {
        case HttpMethod::Get:
            return "GET";
        case HttpMethod::Post:
            return "POST";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "GET";
}

// Walks down from the root one segment at a time; an empty path yields the whole document, and a
// failed parse or step yields nullopt.
std::optional<std::string> referenced_value(std::string_view body, const json::Path& path) {
    json::Result<json::Value> document = json::parse_value(body, json::Paths::untracked);
    if (!document) {
        return std::nullopt;
    }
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
            case json::PathSegment::Kind::unknown:
                return std::nullopt;
        }
    }
    return json::to_text(*at);
}

std::optional<std::string> referenced_value(std::string_view body, const json::GivenBack& given,
                                            const json::Path& path) {
    if (given.elements == 0) {
        return referenced_value(body, path);
    }
    std::vector<json::PathSegment> steps = path.segments();
    if (steps.empty()) {
        return std::nullopt;
    }
    if (steps.front() == given.array) {
        if (steps.size() < 2 || steps[1].kind() != json::PathSegment::Kind::index ||
            steps[1].position() < given.elements) {
            return std::nullopt;
        }
        // Elements after the cut move down: with 3 given back, index 5 becomes 2, while index 2
        // was refused above.
        steps[1] = json::PathSegment::index(steps[1].position() - given.elements);
    }
    const std::size_t end = std::min(given.end, body.size());
    // Clamping keeps begin <= end <= size, so neither substr can throw and the reserve sum cannot
    // wrap.
    const std::size_t begin = std::min(given.begin, end);
    std::string kept;
    kept.reserve(begin + body.size() - end);
    kept.append(body.substr(0, begin));
    kept.append(body.substr(end));
    return referenced_value(kept, json::Path(std::move(steps)));
}

}  // namespace ostrel::types::rest
