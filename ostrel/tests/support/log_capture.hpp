// Collects every log record while it is alive, for tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ostrel/log.hpp"

namespace ostrel::test {

/// Installs itself as the dispatcher (all levels, all targets) and removes itself when destroyed.
class LogCapture final : public log::Dispatcher {
public:
    LogCapture() { log::set_dispatcher(this); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    ~LogCapture() override { log::set_dispatcher(nullptr); }

    [[nodiscard]] bool enabled(log::Level, std::string_view) const override { return true; }
    void dispatch(const log::Record& record) override { records.push_back(record); }

    /// The records at `level` or above, in order.
    [[nodiscard]] std::vector<log::Record> at_least(log::Level level) const {
        std::vector<log::Record> out;
        for (const auto& r : records) {
            if (r.level >= level) {
                out.push_back(r);
            }
        }
        return out;
    }

    /// The messages of the warnings with this target, in order.
    [[nodiscard]] std::vector<std::string> warnings(std::string_view target) const {
        std::vector<std::string> out;
        for (const auto& r : records) {
            if (r.level == log::Level::warn && r.target == target) {
                out.push_back(r.message);
            }
        }
        return out;
    }

    /// The value of a record's field, or empty.
    [[nodiscard]] static std::string field(const log::Record& record, std::string_view name) {
        for (const auto& f : record.fields) {
            if (f.name == name) {
                return f.value;
            }
        }
        return {};
    }

    /// Every record, in order. Targets are the emitters' constants, so their views stay valid.
    std::vector<log::Record> records;
};

}  // namespace ostrel::test
