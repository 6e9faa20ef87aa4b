// Text forms of JSON paths and read failures.
#include "ostrel/json/error.hpp"

#include <algorithm>

namespace ostrel::json {

// Builds the segments of a JSON path and turns a read error into text. Each named factory sets the
// kind and the payload that belongs to it. Path::to_string joins the segments, and
// Error::to_string puts that path before the message and its position.
PathSegment PathSegment::index(std::uint64_t i) {
    PathSegment s;
    s.kind_ = Kind::index;
    s.index_ = i;
    return s;
}

PathSegment PathSegment::key(std::string text) {
    PathSegment s;
    s.kind_ = Kind::key;
    s.text_ = std::move(text);
    return s;
}

PathSegment PathSegment::variant(std::string text) {
    PathSegment s;
    s.kind_ = Kind::variant;
    s.text_ = std::move(text);
    return s;
}

PathSegment PathSegment::unknown() { return PathSegment{}; }

bool Path::is_only_unknown() const noexcept {
    // all_of is true for an empty range, so an empty path counts as well and Error::to_string then
    // leaves the path out.
    return std::all_of(segments_.begin(), segments_.end(),
                       [](const PathSegment& s) { return s.kind() == PathSegment::Kind::unknown; });
}

std::string Path::to_string() const {
    if (segments_.empty()) {
        return ".";
    }
    std::string out;
    bool first = true;
    for (const PathSegment& s : segments_) {
        switch (s.kind()) {
            case PathSegment::Kind::index:
                // An index takes no dot before it, while a name after it does: key a, index 2, key
                // b gives a[2].b.
                fmt::format_to(std::back_inserter(out), "[{}]", s.position());
                break;
            case PathSegment::Kind::key:
            case PathSegment::Kind::variant:
                if (!first) {
                    out += '.';
                }
                out += s.text();
                break;
            case PathSegment::Kind::unknown:
                if (!first) {
                    out += '.';
                }
                out += '?';
                break;
        }
        first = false;
    }
    return out;
}

std::string Error::error_text() const {
    // Some failures carry no position, and then the message stands alone.
    if (!position_) {
        return message_;
    }
    return fmt::format("{} at line {} column {}", message_, position_->line, position_->column);
}

std::string Error::to_string() const {
    if (path_.is_only_unknown()) {
        return error_text();
    }
    return fmt::format("{}: {}", path_.to_string(), error_text());
}

}  // namespace ostrel::json
