// Feeds arbitrary bytes to the event line reader. Nothing may crash, leak or hang; an event written back as
// a JSON value reads again (a timestamp at the very end of the range may round out of it when written).
#include "ostrel/types/event_stream.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace es = ostrel::types::event_stream;
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    auto event = es::read_event_line(line);
    if (!event) {
        (void)event.error().to_string();
        return 0;
    }
    (void)es::diagnostic(*event, false);
    (void)es::diagnostic(*event, true);
    const std::string written = ostrel::json::to_text(es::serialize(*event));
    auto again = es::read_event_line(written);
    if (!again && again.error().message() != "timestamp was not in range") {
        __builtin_trap();
    }
    if (again && again->kind() != event->kind()) {
        __builtin_trap();
    }
    return 0;
}
