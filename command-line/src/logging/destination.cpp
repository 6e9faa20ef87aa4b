// The line destination and the dispatcher over all destinations.
#include "trelm_quorvix/logging/destination.hpp"

#include "trelm_quorvix/logging/format.hpp"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

namespace trelm_quorvix::logging {

// Passes a log record to the destinations whose filter admits it, and writes it to a file
// descriptor as one line. The dispatcher fetches the current spans once per record and shares
// them; the line destination then filters those spans, formats the text and hands it to the write
// loop. A descriptor has one owner at a time, with -1 marking an empty owner, so nothing is closed
// after a release.
UniqueFd::~UniqueFd() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        // release() leaves other at -1, so the descriptor is closed by its new owner alone.
        fd_ = other.release();
    }
    return *this;
}

int UniqueFd::release() noexcept {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

bool write_all(int fd, std::string_view data) noexcept {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            // A signal that arrives before any byte is written is no failure; the same bytes are
            // tried again.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // write may take only part of the data: if it takes 4 of 10 bytes, the loop goes on with
        // the last 6.
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

LineDestination::LineDestination(int fd, Filter filter, bool colour, Clock clock)
    : fd_(fd), filter_(std::move(filter)), colour_(colour), clock_(clock) {}

// fd_ is read from owned_, so the class must declare owned_ before fd_; members are initialised in
// declaration order. The other constructor leaves ownership of its descriptor with the caller.
LineDestination::LineDestination(UniqueFd fd, Filter filter, bool colour, Clock clock)
    : owned_(std::move(fd)), fd_(owned_.get()), filter_(std::move(filter)), colour_(colour), clock_(clock) {}

bool LineDestination::enabled(ostrel::log::Level level, std::string_view target) const noexcept {
    return filter_.enabled(level, target);
}

void LineDestination::write(const ostrel::log::Record& record, const ostrel::log::SpanStack& spans) noexcept {
    try {
        std::vector<const ostrel::log::SpanData*> shown;
        shown.reserve(spans.size());
        for (const auto& span : spans) {
            // Spans pass the same filter by their own level and target, so an admitted record can
            // be shown without some of its enclosing spans.
            if (filter_.enabled(span->level, span->target)) {
                shown.push_back(span.get());
            }
        }
        std::string line;
        line.reserve(128 + record.message.size());
        format_line(line, record, shown, colour_, clock_());
        // A failed write loses this record for this destination; the program goes on.
        static_cast<void>(write_all(fd_, line));
    } catch (...) {
        // Out of memory while formatting: the record is lost.
    }
}

Logger::Logger(std::vector<std::unique_ptr<Destination>> destinations) : destinations_(std::move(destinations)) {}

bool Logger::enabled(ostrel::log::Level level, std::string_view target) const {
    for (const auto& d : destinations_) {
        if (d->enabled(level, target)) {
            return true;
        }
    }
    return false;
}

void Logger::dispatch(const ostrel::log::Record& record) {
    const ostrel::log::SpanStack spans = ostrel::log::current_spans();
    for (const auto& d : destinations_) {
        if (d->enabled(record.level, record.target)) {
            d->write(record, spans);
        }
    }
}

}  // namespace trelm_quorvix::logging
