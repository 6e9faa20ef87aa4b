// The process-wide log dispatcher slot and span stack.
#include "ostrel/log.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace ostrel::log {
namespace {

std::atomic<Dispatcher*> installed{nullptr};

struct Spans {
    std::mutex mutex;
    SpanStack stack;
};

// Never destroyed: spans may still be left while static objects are torn down at exit.
Spans& spans() {
    static auto* s = new Spans;
    return *s;
}

}  // namespace

std::string_view level_name(Level level) noexcept {
    switch (level) {
        case Level::trace: return "TRACE";
        case Level::debug: return "DEBUG";
        case Level::info: return "INFO";
        case Level::warn: return "WARN";
        case Level::error: return "ERROR";
    }
    return "ERROR";
}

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

SpanStack current_spans() {
    Spans& s = spans();
    const std::lock_guard lock(s.mutex);
    return s.stack;
}

Span::Span(Level level, std::string_view target, std::string name, std::vector<Field> fields)
    : data_(std::make_shared<const SpanData>(SpanData{level, std::string(target), std::move(name), std::move(fields)})) {
    Spans& s = spans();
    const std::lock_guard lock(s.mutex);
    s.stack.push_back(data_);
}

Span::~Span() { exit(); }

void Span::exit() noexcept {
    if (!data_) {
        return;
    }
    Spans& s = spans();
    {
        const std::lock_guard lock(s.mutex);
        // Search from the innermost end: guards are normally left in reverse order of entry.
        const auto it = std::find(s.stack.rbegin(), s.stack.rend(), data_);
        if (it != s.stack.rend()) {
            s.stack.erase(std::next(it).base());
        }
    }
    data_.reset();
}

}  // namespace ostrel::log
