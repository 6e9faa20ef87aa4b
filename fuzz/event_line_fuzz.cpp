// libFuzzer target: one event line read, written back as a JSON value, shown and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ostrel/types/event_stream.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    auto event = ostrel::types::event_stream::read_event_line(line);
    if (!event) {
        // Every failure has a message.
        if (event.error().message().empty()) {
            std::abort();
        }
        return 0;
    }
    const std::string written = ostrel::json::to_text(event->serialize());
    (void)ostrel::json::diagnostic_pretty(*event);
    // A written event reads back as the same kind (timestamps at the very ends of the range may round
    // out of it, which fails cleanly).
    auto again = ostrel::types::event_stream::read_event_line(written);
    if (again && again->kind() != event->kind()) {
        std::abort();
    }
    return 0;
}
