// The process-wide log dispatcher slot.
#include "ostrel/log.hpp"

#include <atomic>

namespace ostrel::log {
namespace {
std::atomic<Dispatcher*> installed{nullptr};
}  // namespace

void set_dispatcher(Dispatcher* d) noexcept { installed.store(d, std::memory_order_release); }

Dispatcher* dispatcher() noexcept { return installed.load(std::memory_order_acquire); }

bool enabled(Level level, std::string_view target) noexcept {
    const Dispatcher* d = dispatcher();
    return d != nullptr && d->enabled(level, target);
}

void emit(Record record) {
    if (Dispatcher* d = dispatcher(); d != nullptr && d->enabled(record.level, record.target)) {
        d->dispatch(record);
    }
}

}  // namespace ostrel::log
