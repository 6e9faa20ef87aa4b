// Object metadata: URL query parameters.
#include "ostrel/types/metadata.hpp"

#include "ostrel/types/url_query.hpp"

namespace ostrel::types::metadata {

// Appends one meta pair to the URL's query for each entry, in the given order and with repeats
// kept, and cannot fail.
error::Result<void> add_meta_to_url(boost::urls::url& url, const std::vector<IcingaMetadataType>& meta) {
    for (IcingaMetadataType entry : meta) {
        url_query::append_query_pair(url, "meta", name(entry));
    }
    return {};
}

}  // namespace ostrel::types::metadata
