// Collects the log records emitted while a test runs.
#pragma once

#include <string>
#include <vector>

#include "ostrel/log.hpp"

namespace trelm_quorvix::testing {

/// Installs itself as the log dispatcher for its lifetime and keeps every record.
class LogCapture final : public ostrel::log::Dispatcher {
public:
    struct Entry {
        ostrel::log::Level level;
        std::string target;
        std::string message;
    };

    LogCapture() { ostrel::log::set_dispatcher(this); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    ~LogCapture() override { ostrel::log::set_dispatcher(nullptr); }

    [[nodiscard]] bool enabled(ostrel::log::Level, std::string_view) const override { return true; }
    void dispatch(const ostrel::log::Record& record) override {
        entries.push_back(Entry{record.level, std::string(record.target), record.message});
    }

    /// The messages of the warnings with this target, in order.
    [[nodiscard]] std::vector<std::string> warnings(std::string_view target) const {
        std::vector<std::string> out;
        for (const auto& e : entries) {
            if (e.level == ostrel::log::Level::warn && e.target == target) {
                out.push_back(e.message);
            }
        }
        return out;
    }

    std::vector<Entry> entries;
};

}  // namespace trelm_quorvix::testing
