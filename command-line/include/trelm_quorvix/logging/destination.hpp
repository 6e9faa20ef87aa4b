// Log destinations and the dispatcher that feeds them: each destination has its own filter and writes
// whole records.
#pragma once

#include "ostrel/log.hpp"
#include "trelm_quorvix/logging/filter.hpp"

#include <chrono>
#include <memory>
#include <string_view>
#include <vector>

namespace trelm_quorvix::logging {

/// An owned file descriptor, closed on destruction.
class UniqueFd {
public:
    UniqueFd() noexcept = default;
    explicit UniqueFd(int fd) noexcept : fd_(fd) {}
    ~UniqueFd();
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    [[nodiscard]] int get() const noexcept { return fd_; }
    [[nodiscard]] int release() noexcept;
    [[nodiscard]] explicit operator bool() const noexcept { return fd_ >= 0; }

private:
    int fd_ = -1;
};

/// Writes all of `data` to `fd`, retrying after interruptions and short writes. False when a write
/// fails.
[[nodiscard]] bool write_all(int fd, std::string_view data) noexcept;

/// One place records go to.
class Destination {
public:
    virtual ~Destination() = default;
    /// True when this destination's filter admits a record of this level and target.
    [[nodiscard]] virtual bool enabled(ostrel::log::Level level, std::string_view target) const noexcept = 0;
    /// Writes one admitted record with the spans entered at the time (outermost first); the destination
    /// shows the spans its filter admits. A failing write loses the record for this destination only.
    virtual void write(const ostrel::log::Record& record, const ostrel::log::SpanStack& spans) noexcept = 0;
};

/// The clock of the line format's time stamps.
using Clock = std::chrono::system_clock::time_point (*)();

/// Writes records in the line format to a file descriptor, one write per record, so lines of
/// concurrent threads never interleave.
class LineDestination final : public Destination {
public:
    /// Writes to `fd` without owning it (standard error).
    LineDestination(int fd, Filter filter, bool colour, Clock clock = &std::chrono::system_clock::now);
    /// Writes to `fd` and closes it on destruction (the log file).
    LineDestination(UniqueFd fd, Filter filter, bool colour, Clock clock = &std::chrono::system_clock::now);

    [[nodiscard]] bool enabled(ostrel::log::Level level, std::string_view target) const noexcept override;
    void write(const ostrel::log::Record& record, const ostrel::log::SpanStack& spans) noexcept override;

private:
    UniqueFd owned_;
    int fd_;
    Filter filter_;
    bool colour_;
    Clock clock_;
};

/// The process-wide dispatcher: a record goes to every destination that admits it.
class Logger final : public ostrel::log::Dispatcher {
public:
    explicit Logger(std::vector<std::unique_ptr<Destination>> destinations);

    [[nodiscard]] bool enabled(ostrel::log::Level level, std::string_view target) const override;
    void dispatch(const ostrel::log::Record& record) override;

private:
    std::vector<std::unique_ptr<Destination>> destinations_;
};

}  // namespace trelm_quorvix::logging
