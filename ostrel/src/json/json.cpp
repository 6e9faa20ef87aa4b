// Generic values and content parsed from text, and the length failures of records' array form.
#include "ostrel/json/json.hpp"

namespace ostrel::json {

Result<Value> parse_value(std::string_view text, Paths paths) { return read_from_text<Value>(text, paths); }

Result<Content> parse_content(std::string_view text, Paths paths) { return read_from_text<Content>(text, paths); }

namespace detail {

std::string short_array_message(std::size_t index, std::string_view type_name, std::size_t fields) {
    // For index 1 and two fields of P this reads "invalid length 1, expected struct P with 2
    // elements".
    return fmt::format("invalid length {}, expected struct {} with {} element{}", index, type_name, fields,
                       fields == 1 ? "" : "s");
}

std::string long_array_message(std::size_t total, std::size_t fields) {
    return fmt::format("invalid length {}, expected {} element{} in sequence", total, fields, fields == 1 ? "" : "s");
}

}  // namespace detail

}  // namespace ostrel::json
