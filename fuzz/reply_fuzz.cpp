// Feeds arbitrary bytes to the query and action reply readers. Nothing may crash, leak or hang, and a
// failure always has a message.
#include "ostrel/types/action.hpp"
#include "ostrel/types/monitoring_objects/host.hpp"
#include "ostrel/types/monitoring_objects/service.hpp"
#include "ostrel/types/query.hpp"
#include "ostrel/types/runtime_objects/downtime.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

namespace query = ostrel::types::query;

// Reads one body as the given reply type, then writes the debug form of a success or the text of a
// failure, so that those paths run too. The entry point calls it on the same bytes for each reply
// type in turn, whatever the earlier calls returned.
template <class Reply>
void read(std::string_view body) {
    auto r = query::read_reply<Reply>(body);
    if (r) {
        (void)ostrel::json::diagnostic(*r);
    } else if (r.error().message().empty()) {
        // A rejected body is expected, but an error without a message is treated as a bug and
        // stops the run.
        __builtin_trap();
    } else {
        (void)r.error().to_string();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    read<query::ResultsWrapper<query::QueryResultObject<ostrel::types::monitoring_objects::host::IcingaHost>>>(body);
    read<query::ResultsWrapper<query::QueryResultObject<ostrel::types::monitoring_objects::service::IcingaService>>>(
        body);
    read<query::ResultsWrapper<query::QueryResultObject<ostrel::types::runtime_objects::downtime::IcingaDowntime>>>(
        body);
    read<query::ResultsWrapper<ostrel::types::action::StatusResponse>>(body);
    return 0;
}
