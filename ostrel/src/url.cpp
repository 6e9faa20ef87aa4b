// Relative resolution of request paths against a base URL, and form encoding of query pairs.
#include "ostrel/url.hpp"

#include <algorithm>

#include <boost/url/parse.hpp>

#include "ostrel/types/url_query.hpp"

namespace ostrel::url {

error::Result<boost::urls::url> join(const boost::urls::url_view& base, std::string_view relative) {
    auto ref = boost::urls::parse_uri_reference(relative);
    if (!ref) {
        return tl::unexpected(error::Error::CouldNotParseUrlFragment{ref.error().message()});
    }
    // A base like "host:5665" parses with the host as its scheme and an opaque path; resolution against it would
    // give nonsense, so it cannot take a path.
    if (!base.has_authority() && !base.encoded_path().starts_with('/')) {
        return tl::unexpected(error::Error::CouldNotParseUrlFragment{"relative URL with a cannot-be-a-base base"});
    }
    boost::urls::url out;
    auto resolved = boost::urls::resolve(base, *ref, out);
    if (!resolved) {
        return tl::unexpected(error::Error::CouldNotParseUrlFragment{resolved.error().message()});
    }
    return out;
}

void append_query_pair(boost::urls::url& url, std::string_view key, std::string_view value) {
    const std::string k = types::url_query::form_urlencode(key);
    const std::string v = types::url_query::form_urlencode(value);
    url.encoded_params().append(boost::urls::param_pct_view(boost::urls::pct_string_view(k),
                                                            boost::urls::pct_string_view(v)));
}

std::string without_userinfo(std::string_view text) {
    // An authority follows "//" right after the scheme's ":" (or at the start of a network-path reference).
    std::size_t start = 0;
    if (!text.starts_with("//")) {
        const std::size_t colon = text.find(':');
        if (colon == std::string_view::npos || colon == 0 || text.substr(colon + 1, 2) != "//") {
            return std::string(text);
        }
        const bool scheme = std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                   c == '-' || c == '.';
        });
        if (!scheme) {
            return std::string(text);
        }
        start = colon + 1;
    }
    const std::size_t authority = start + 2;
    const std::size_t end = std::min(text.find_first_of("/?#", authority), text.size());
    const std::size_t at = text.substr(authority, end - authority).rfind('@');
    if (at == std::string_view::npos) {
        return std::string(text);
    }
    std::string out(text.substr(0, authority));
    out.append(text.substr(authority + at + 1));
    return out;
}

}  // namespace ostrel::url
