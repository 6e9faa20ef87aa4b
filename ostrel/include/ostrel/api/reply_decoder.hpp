// Decoding reply bodies into records with the JSON path of a failing element, for the request executor.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "ostrel/json/json.hpp"
#include "ostrel/types/rest.hpp"

namespace ostrel::api::reply_decoder {

/// The value that `path` leads to inside the JSON document `body`, as compact JSON (the whole document for
/// the empty path). None when `body` is not JSON, or when a step cannot be followed: an index past the end, an
/// absent key, or a step that is neither an index into an array nor a key into an object.
[[nodiscard]] std::optional<std::string> value_at_path(std::string_view body, const json::Path& path);

/// The failure record of a reply that did not decode.
[[nodiscard]] types::rest::DecodeFailure decode_failure(std::string_view body, const json::Error& error);

/// Reads a whole reply body in one pass into `Reply` (a record of the JSON layer) and shows a decoded one in
/// its multi-line debug form.
template <class Reply>
struct JsonReplyDecoder {
    [[nodiscard]] tl::expected<Reply, types::rest::DecodeFailure> decode(std::string_view body) const {
        json::Result<Reply> read = json::read_from_text<Reply>(body, json::Paths::tracked);
        if (!read) {
            return tl::unexpected(decode_failure(body, read.error()));
        }
        return std::move(*read);
    }
    [[nodiscard]] std::string debug(const Reply& reply) const { return json::diagnostic_pretty(reply); }
};

}  // namespace ostrel::api::reply_decoder
