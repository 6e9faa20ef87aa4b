// Appending application/x-www-form-urlencoded pairs to the query of a URL.
#pragma once

#include <string>
#include <string_view>

#include <boost/url/url.hpp>

namespace ostrel::types::url_query {

/// `text` encoded as application/x-www-form-urlencoded: ASCII letters, digits and "*-._" stay, a space
/// becomes "+", every other byte becomes "%" and two uppercase hexadecimal digits.
[[nodiscard]] std::string form_urlencode(std::string_view text);

/// Appends the pair name=value, both form-encoded, to the query of `url`: starts the query with "?" when
/// the URL has none, separates it from existing content with "&". Existing pairs and the fragment stay.
void append_query_pair(boost::urls::url& url, std::string_view name, std::string_view value);

}  // namespace ostrel::types::url_query
