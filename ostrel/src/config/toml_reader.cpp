// The one adapter over toml++: parses instance file text into the raw record with content-free error texts.
#include <toml++/toml.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/config/instance_file.hpp"

namespace ostrel::config::instance_file {
namespace {

// The order is the one shown in the unknown field message. A key added here also needs a branch in
// read_field, whose last line takes whatever is left as client_key.
constexpr std::array<std::string_view, 9> allowed_keys = {
    "url",         "ca_certificate",       "web_base_url",       "username",   "password",
    "password_command", "password_command_env", "client_certificate", "client_key",
};

// What reaches toml++ is bounded in nesting. It walks and frees the tree it builds recursively, one stack frame a
// level, and each part of a dotted key or table header is a level: tens of thousands of parts in one key end the
// process (arrays and inline tables it refuses itself past 256 levels, also a recursion). Real files nest a few
// levels; these bounds are far above that, and even all of them at once stay far below what the stack takes.
constexpr std::size_t max_key_parts = 64;
constexpr std::size_t max_nesting = 64;

// The position of byte `at` of `text`, whose line starts at byte `line_start`, with columns in characters.
TomlPosition position_at(std::string_view text, std::size_t line, std::size_t line_start, std::size_t at) {
    std::size_t column = 1;
    for (std::size_t i = line_start; i < at; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0U) != 0x80U) {
            ++column;
        }
    }
    return TomlPosition{line, column};
}

// A pass over the text that sees only strings, comments, brackets and dots, before any parsing. It counts the
// parts of each dotted run between two of `= , [ ] { }` or line ends (a key or a table header; a value has at
// most one dot outside strings) and how many arrays, inline tables and header brackets are open. A broken file
// it misreads is refused by toml++ anyway.
class NestingScan {
public:
    explicit NestingScan(std::string_view text) : text_(text) {}

    std::optional<TomlError> run() {
        for (std::size_t i = 0; i < text_.size(); ++i) {
            switch (text_[i]) {
                case '"':
                case '\'':
                    i = string_end(i);
                    break;
                case '#':
                    while (i + 1 < text_.size() && text_[i + 1] != '\n') {
                        ++i;
                    }
                    break;
                case '\n':
                    new_line(i);
                    parts_ = 1;
                    break;
                case '.':
                    if (++parts_ > max_key_parts) {
                        return fail(i, fmt::format("key with more than {} dotted parts", max_key_parts));
                    }
                    break;
                case '[':
                case '{':
                    if (++open_ > max_nesting) {
                        return fail(i, fmt::format("arrays and inline tables nested more than {} levels deep",
                                                   max_nesting));
                    }
                    parts_ = 1;
                    break;
                case ']':
                case '}':
                    open_ = open_ == 0 ? 0 : open_ - 1;
                    parts_ = 1;
                    break;
                case '=':
                case ',':
                    parts_ = 1;
                    break;
                default:
                    break;
            }
        }
        return std::nullopt;
    }

private:
    void new_line(std::size_t at) {
        ++line_;
        line_start_ = at + 1;
    }

    TomlError fail(std::size_t at, std::string message) const {
        return TomlError{position_at(text_, line_, line_start_, at), std::move(message), {}};
    }

    // The index of the last byte of the string that opens at `i` (a quote).
    std::size_t string_end(std::size_t i) {
        const char quote = text_[i];
        const bool basic = quote == '"';
        const std::string_view triple = basic ? R"(""")" : "'''";
        if (text_.substr(i, 3) == triple) {
            for (std::size_t j = i + 3; j < text_.size(); ++j) {
                if (basic && text_[j] == '\\') {
                    if (j + 1 < text_.size() && text_[j + 1] == '\n') {
                        new_line(j + 1);
                    }
                    ++j;
                } else if (text_[j] == '\n') {
                    new_line(j);
                } else if (text_.substr(j, 3) == triple) {
                    // Up to two more quotes right after the closing three belong to the text.
                    std::size_t end = j + 2;
                    while (end + 1 < text_.size() && text_[end + 1] == quote && end < j + 4) {
                        ++end;
                    }
                    return end;
                }
            }
            return text_.size() - 1;
        }
        for (std::size_t j = i + 1; j < text_.size(); ++j) {
            if (text_[j] == '\n') {
                return j - 1;  // unterminated, which toml++ reports; the line end is scanned as usual
            }
            if (basic && text_[j] == '\\') {
                ++j;
            } else if (text_[j] == quote) {
                return j;
            }
        }
        return text_.size() - 1;
    }

    std::string_view text_;
    std::size_t line_ = 1;
    std::size_t line_start_ = 0;
    std::size_t parts_ = 1;
    std::size_t open_ = 0;
};

// Lines and columns count from 1, so a 0, which stands for an unset position, is raised to 1.
TomlPosition position_of(const toml::source_region& region) {
    return TomlPosition{region.begin.line == 0 ? 1 : region.begin.line,
                        region.begin.column == 0 ? 1 : region.begin.column};
}

// toml++ describes some syntax errors with the characters it found ("saw 'x'") or the text it could not read
// ("'12345678901234567890' is not representable in 64 bits"). The description is cut before what was seen, and in
// details that do not name the expected grammar every quoted fragment is dropped, so no byte of the file (a password
// on a broken line) reaches a message.
std::string content_free(std::string_view description) {
    // "Error while parsing key: expected '=', saw 'x'" is cut to "Error while parsing key:
    // expected '='", comma removed. Its detail starts with "expected", so it is returned with its
    // quotes, which hold grammar and not file text.
    std::string_view head = description;
    if (const auto saw = head.find(" saw "); saw != std::string_view::npos) {
        head = head.substr(0, saw);
        if (head.ends_with(',')) {
            head.remove_suffix(1);
        }
    }
    // Splits at the first ": " into a prefix that is kept as it is and the detail to be filtered.
    // Without a colon everything is detail.
    const auto colon = head.find(": ");
    const std::string_view prefix = colon == std::string_view::npos ? std::string_view{} : head.substr(0, colon + 2);
    std::string_view detail = colon == std::string_view::npos ? head : head.substr(colon + 2);
    while (detail.starts_with(' ')) {
        detail.remove_prefix(1);
    }
    if (detail.starts_with("expected")) {
        return std::string(head);
    }
    std::string kept;
    bool in_quote = false;
    for (std::size_t i = 0; i < detail.size(); ++i) {
        if (detail[i] == '\'') {
            if (!in_quote && i == 0) {
                kept += "value";
            }
            in_quote = !in_quote;
            continue;
        }
        if (!in_quote) {
            kept.push_back(detail[i]);
        }
    }
    // Fold the blanks left where fragments were taken out.
    std::string folded;
    // Removing 'x' from "a 'x' b" leaves two blanks, of which one is kept; leading blanks go as
    // well.
    for (const char c : kept) {
        if (c == ' ' && (folded.empty() || folded.back() == ' ')) {
            continue;
        }
        folded.push_back(c);
    }
    while (!folded.empty() && folded.back() == ' ') {
        folded.pop_back();
    }
    // Happens only when the detail was empty from the start, since any other one keeps its first
    // character or "value".
    if (folded.empty()) {
        folded = "invalid value";
    }
    return std::string(prefix) + folded;
}

// Names only the kind of a node and never its value, so type errors can be shown without revealing
// a password.
std::string_view kind_of(const toml::node& node) {
    switch (node.type()) {
        case toml::node_type::table:
            return "table";
        case toml::node_type::array:
            return "array";
        case toml::node_type::string:
            return "string";
        case toml::node_type::integer:
            return "integer";
        case toml::node_type::floating_point:
            return "floating-point number";
        case toml::node_type::boolean:
            return "boolean";
        case toml::node_type::date:
        case toml::node_type::time:
        case toml::node_type::date_time:
            return "date-time";
        case toml::node_type::none:
            return "nothing";
    }
    return "nothing";
}

// For `password = 12` this gives "invalid type: integer, expected a string" with the position of
// the value and the key "password".
TomlError type_error(const toml::node& node, std::string_view expected, std::string key) {
    return TomlError{position_of(node.source()), fmt::format("invalid type: {}, expected {}", kind_of(node), expected),
                     std::move(key)};
}

// Nothing is converted: a number or boolean where a string belongs is an error.
tl::expected<std::string, TomlError> string_of(const toml::node& node, std::string key) {
    if (const auto* s = node.as_string()) {
        return s->get();
    }
    return tl::unexpected(type_error(node, "a string", std::move(key)));
}

// The first element that is not a string ends the reading, and the error carries that element's
// position with the key of the array. An empty array is accepted and gives an empty vector.
tl::expected<std::vector<std::string>, TomlError> strings_of(const toml::node& node, const std::string& key) {
    const auto* array = node.as_array();
    if (array == nullptr) {
        return tl::unexpected(type_error(node, "an array of strings", key));
    }
    std::vector<std::string> out;
    out.reserve(array->size());
    for (const auto& element : *array) {
        auto s = string_of(element, key);
        if (!s) {
            return tl::unexpected(std::move(s.error()));
        }
        out.push_back(std::move(*s));
    }
    return out;
}

tl::expected<std::map<std::string, std::string>, TomlError> string_table_of(const toml::node& node,
                                                                            const std::string& key) {
    const auto* table = node.as_table();
    if (table == nullptr) {
        return tl::unexpected(type_error(node, "a table of strings", key));
    }
    std::map<std::string, std::string> out;
    for (const auto& [name, value] : *table) {
        // The key in an error is the full path, such as `password_command_env.LANG`, so the
        // message points at the entry and not just at the table.
        auto s = string_of(value, fmt::format("{}.{}", key, name.str()));
        if (!s) {
            return tl::unexpected(std::move(s.error()));
        }
        out.emplace(std::string(name.str()), std::move(*s));
    }
    return out;
}

// Sets the field that `key` names; fails with the reader's type message.
tl::expected<void, TomlError> read_field(RawInstanceFile& raw, bool& has_url, const std::string& key,
                                         const toml::node& node) {
    // Turns a string result into a path and passes an error through unchanged.
    const auto path = [](tl::expected<std::string, TomlError> s) -> tl::expected<std::filesystem::path, TomlError> {
        return std::move(s).map([](std::string&& v) { return std::filesystem::path(std::move(v)); });
    };
    // The field is written only on success; on an error it keeps its earlier content.
    const auto assign = [](auto& field, auto value) -> tl::expected<void, TomlError> {
        if (!value) {
            return tl::unexpected(std::move(value.error()));
        }
        field = std::move(*value);
        return {};
    };
    if (key == "url") {
        // Records that the key is present, whatever its value, so `url = ""` does not count as
        // missing.
        has_url = true;
        return assign(raw.url, string_of(node, key));
    }
    if (key == "ca_certificate") {
        return assign(raw.ca_certificate, path(string_of(node, key)));
    }
    if (key == "web_base_url") {
        return assign(raw.web_base_url, string_of(node, key));
    }
    if (key == "username") {
        return assign(raw.username, string_of(node, key));
    }
    if (key == "password") {
        return assign(raw.password, string_of(node, key));
    }
    if (key == "password_command") {
        return assign(raw.password_command, strings_of(node, key));
    }
    if (key == "password_command_env") {
        return assign(raw.password_command_env, string_table_of(node, key));
    }
    if (key == "client_certificate") {
        return assign(raw.client_certificate, path(string_of(node, key)));
    }
    // Reached without a test of the name, so the caller must have checked it against allowed_keys
    // before.
    return assign(raw.client_key, path(string_of(node, key)));
}

// Built from allowed_keys, so the message follows the list when it changes.
std::string expected_keys() {
    std::string out = "one of ";
    for (std::size_t i = 0; i < allowed_keys.size(); ++i) {
        if (i != 0) {
            out += ", ";
        }
        out += fmt::format("`{}`", allowed_keys[i]);
    }
    return out;
}

}  // namespace

tl::expected<RawInstanceFile, TomlError> read_raw_instance_file(std::string_view text) {
    if (auto refused = NestingScan(text).run()) {
        return tl::unexpected(std::move(*refused));
    }
    toml::table table;
    try {
        table = toml::parse(text);
    } catch (const toml::parse_error& e) {
        return tl::unexpected(TomlError{position_of(e.source()), content_free(e.description()), {}});
    }

    // Keys are judged in the order they appear in the file.
    std::vector<std::pair<const toml::key*, const toml::node*>> entries;
    entries.reserve(table.size());
    for (const auto& [key, node] : table) {
        entries.emplace_back(&key, &node);
    }
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        const auto& pa = a.first->source().begin;
        const auto& pb = b.first->source().begin;
        return pa.line != pb.line ? pa.line < pb.line : pa.column < pb.column;
    });

    RawInstanceFile raw;
    bool has_url = false;
    for (const auto& [key, node] : entries) {
        const std::string name(key->str());
        if (std::find(allowed_keys.begin(), allowed_keys.end(), name) == allowed_keys.end()) {
            return tl::unexpected(TomlError{position_of(key->source()),
                                            fmt::format("unknown field `{}`, expected {}", name, expected_keys()),
                                            {}});
        }
        if (auto done = read_field(raw, has_url, name, *node); !done) {
            return tl::unexpected(std::move(done.error()));
        }
    }
    if (!has_url) {
        return tl::unexpected(TomlError{TomlPosition{1, 1}, "missing field `url`", {}});
    }
    return raw;
}

}  // namespace ostrel::config::instance_file
