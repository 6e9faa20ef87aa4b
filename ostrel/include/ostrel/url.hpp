// Joining request paths to an instance's base URL and appending form-encoded query pairs.
#pragma once

#include <string>
#include <string_view>

#include <boost/url/url.hpp>
#include <boost/url/url_view.hpp>

#include "ostrel/error.hpp"

namespace ostrel::url {

/// Resolves `relative` against `base` (RFC 3986): a base path without a trailing "/" loses its last segment.
/// Fails with `CouldNotParseUrlFragment` when `relative` does not parse or `base` cannot take a path.
[[nodiscard]] error::Result<boost::urls::url> join(const boost::urls::url_view& base, std::string_view relative);

/// Appends one form-encoded query pair.
void append_query_pair(boost::urls::url& url, std::string_view key, std::string_view value);

/// The URL text for logs and messages: the user information of its authority ("user:secret@" in
/// "https://user:secret@host/") removed, everything else unchanged. Works on the text alone, so a URL that does
/// not parse loses its credentials too; a text without an authority is returned as it is.
[[nodiscard]] std::string without_userinfo(std::string_view text);

}  // namespace ostrel::url
