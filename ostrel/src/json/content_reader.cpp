// Failures and by-name enumerations of the content reader.
#include "ostrel/json/detail/content_reader.hpp"

#include <fmt/format.h>

namespace ostrel::json::detail {

// Turns mismatches between an already parsed content node and what a caller wants into failures,
// and matches a node against a table of names. The node's kind picks the Unexpected, which is
// worded together with the expected text and handed to the shared context. The failures worded
// here carry no offset and capture no path, so the Where arguments have no effect. Since the
// context's fail returns false, callers can return its result directly.
Unexpected ContentReader::unexpected() const {
    switch (node_->kind()) {
        case Content::Kind::null:
            return Unexpected::null();
        case Content::Kind::boolean:
            return Unexpected::of_bool(node_->as_bool());
        case Content::Kind::u64:
            return Unexpected::of_u64(node_->as_u64());
        case Content::Kind::i64:
            return Unexpected::of_i64(node_->as_i64());
        case Content::Kind::f64:
            return Unexpected::of_f64(node_->as_f64());
        case Content::Kind::string:
            return Unexpected::of_string(node_->as_string());
        case Content::Kind::list:
            return Unexpected::sequence();
        case Content::Kind::object:
            return Unexpected::map();
    }
    return Unexpected::null();
}

namespace {
std::string joined(Expect e) {
    std::string s(e.head);
    s += e.tail;
    return s;
}
}  // namespace

bool ContentReader::fail_invalid_type(const Unexpected& u, Expect expected, Where) {
    std::string m;
    // In a quiet read the message would not be stored, so formatting it is skipped; the failure
    // itself is still recorded.
    if (ctx_->quiet == 0) {
        m = fmt::format("invalid type: {}, expected {}", describe(u), joined(expected));
    }
    return ctx_->fail(std::move(m), std::nullopt, false);
}

bool ContentReader::fail_invalid_value(const Unexpected& u, Expect expected, Where) {
    std::string m;
    if (ctx_->quiet == 0) {
        m = fmt::format("invalid value: {}, expected {}", describe(u), joined(expected));
    }
    return ctx_->fail(std::move(m), std::nullopt, false);
}

bool ContentReader::fail_custom(std::string message, Where) {
    return ctx_->fail(std::move(message), std::nullopt, false);
}

bool ContentReader::read_by_name(std::span<const NameEntry> names, std::size_t& index) {
    std::string_view name;
    const Content* value = nullptr;
    if (node_->kind() == Content::Kind::string) {
        name = node_->as_string();
    } else if (node_->kind() == Content::Kind::object) {
        const auto& members = node_->as_members();
        // An empty object is refused here as well, which is what makes front() valid below.
        if (members.size() != 1) {
            return fail_invalid_value(Unexpected::map(), "map with a single key", Where::late);
        }
        name = members.front().key;
        value = &members.front().value;
    } else {
        return invalid_type_at_value("string or map");
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].name == name) {
            // Set before the member's value is checked, so index counts only when true is
            // returned.
            index = i;
            // A string node leaves value null and has nothing more to check. Of the objects, {"a":
            // null} passes and {"a": 1} fails as not being a unit.
            if (value != nullptr && !value->is_null()) {
                return child(*value).invalid_type_at_value("unit");
            }
            return true;
        }
    }
    std::string m;
    if (ctx_->quiet == 0) {
        m = unknown_variant_message(name, names);
    }
    return ctx_->fail(std::move(m), std::nullopt, false);
}

}  // namespace ostrel::json::detail
