// Writing the request filter.
#include "ostrel/types/filter.hpp"

#include "ostrel/json/json.hpp"

namespace ostrel::types::filter {

// Both functions use the JSON record writers: one returns text, the other writes into the caller's
// writer.
std::string to_body(const IcingaFilter& filter) { return json::to_text(filter); }

void write_entries(json::TextWriter& w, const IcingaFilter& filter) { json::write_record_entries(w, filter); }

}  // namespace ostrel::types::filter
