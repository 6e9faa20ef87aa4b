// Form encoding of URL query pairs.
#include "ostrel/types/url_query.hpp"

namespace ostrel::types::url_query {

namespace {

// Builds query strings by encoding names and values as form data and appending the pairs to
// whatever query the URL already has.
bool is_unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' ||
           c == '-' || c == '.' || c == '_';
}

}  // namespace

std::string form_urlencode(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (is_unreserved(c)) {
            out.push_back(ch);
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            // The high four bits come first: a slash, 0x2F, becomes %2F. Working on bytes, a
            // multi-byte character gives one such group per byte.
            out.push_back(hex[c >> 4U]);
            out.push_back(hex[c & 0xFU]);
        }
    }
    return out;
}

void append_query_pair(boost::urls::url& url, std::string_view name, std::string_view value) {
    std::string query;
    if (url.has_query()) {
        query = std::string(url.encoded_query());
    }
    // A URL that ends in a bare question mark has a query, but an empty one, and must not get a
    // leading ampersand.
    if (!query.empty()) {
        query.push_back('&');
    }
    query += form_urlencode(name);
    query.push_back('=');
    query += form_urlencode(value);
    // Only unreserved characters, "+", "%XX", "=" and "&" occur, all valid in a query as they stand.
    url.set_encoded_query(query);
}

}  // namespace ostrel::types::url_query
