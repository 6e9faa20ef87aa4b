// Generic JSON values and content.
#include "ostrel/json/content.hpp"
#include "ostrel/json/value.hpp"

#include <cmath>

namespace ostrel::json {

// Builds, queries and converts JSON values. Content::to_value turns a Content tree into a Value
// tree by calling itself on list items and object members, so its depth follows the nesting of the
// input. Floating-point leaves pass through the double constructor, where an infinity or NaN
// leaves data_ at its default instead of being stored.
Value::Value(double d) {
    if (std::isfinite(d)) {
        data_ = d;
    }
}

// Integers beyond 2^53 may be rounded. Other kinds give 0.0, so a caller must check kind() to tell
// them from a real zero.
double Value::to_f64() const {
    switch (kind()) {
        case Kind::u64:
            return static_cast<double>(as_u64());
        case Kind::i64:
            return static_cast<double>(as_i64());
        case Kind::f64:
            return as_f64();
        case Kind::null:
        case Kind::boolean:
        case Kind::string:
        case Kind::array:
        case Kind::object:
            break;
    }
    return 0.0;
}

// The result points into this object's own storage. A member holding null still gives a non-null
// pointer.
const Value* Value::find(std::string_view key) const {
    if (kind() != Kind::object) {
        return nullptr;
    }
    const Object& o = as_object();
    auto it = o.find(key);
    return it == o.end() ? nullptr : &it->second;
}

Value Content::to_value() const {
    switch (kind()) {
        case Kind::null:
            return Value{};
        case Kind::boolean:
            return Value{as_bool()};
        case Kind::u64:
            return Value{as_u64()};
        case Kind::i64:
            return Value{as_i64()};
        case Kind::f64:
            return Value{as_f64()};
        case Kind::string:
            return Value{as_string()};
        case Kind::list: {
            Value::Array a;
            a.reserve(as_list().size());
            for (const Content& c : as_list()) {
                a.push_back(c.to_value());
            }
            return Value{std::move(a)};
        }
        case Kind::object: {
            std::vector<Value::Object::value_type> members;
            members.reserve(as_members().size());
            for (const ContentMember& m : as_members()) {
                members.emplace_back(m.key, m.value.to_value());
            }
            return Value{Value::Object(std::move(members))};
        }
    }
    return Value{};
}

}  // namespace ostrel::json
