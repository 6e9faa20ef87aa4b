// Converting built filters into request filters.
#include "trelm_quorvix/filter/icinga_filter.hpp"

#include <utility>
#include <variant>

namespace trelm_quorvix::filter {
namespace json = ostrel::json;

namespace {

// Turns a variable into the JSON form of the request: a string or integer becomes a plain value,
// and any other alternative is taken as a list and becomes an array, even when it has one element
// or none.
json::Value to_value(VarValue value) {
    return std::visit(
        [](auto&& v) -> json::Value {
            using V = std::decay_t<decltype(v)>;
            // The choice must be made at compile time, since the list branch would not compile for
            // an integer, which has no size().
            if constexpr (std::is_same_v<V, std::string> || std::is_same_v<V, std::int64_t>) {
                return json::Value(std::move(v));
            } else {
                json::Value::Array array;
                array.reserve(v.size());
                for (auto& element : v) {
                    array.emplace_back(std::move(element));
                }
                return json::Value(std::move(array));
            }
        },
        std::move(value));
}

}  // namespace

ostrel::types::filter::IcingaFilter icinga_filter(ostrel::types::enums::object_type::IcingaObjectType type,
                                                  BuiltFilter built) {
    ostrel::types::filter::IcingaFilter filter;
    filter.object_type = type;
    filter.filter = std::move(built.filter);
    for (auto& [name, value] : built.filter_vars) {
        // The names are kept unchanged because the filter text refers to them, such as v0.
        filter.filter_vars.emplace(name, to_value(std::move(value)));
    }
    return filter;
}

}  // namespace trelm_quorvix::filter
