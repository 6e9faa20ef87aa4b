// The dispatcher slot: records reach an installed dispatcher only when it admits them.
#include "ostrel/log.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Checks the logging front end through its two pieces of process-wide state, the dispatcher slot
// and the span stack. Collect admits info and above and keeps a copy of each record it is handed,
// which the first test inspects after emptying the slot. The second test reads the span stack by
// name as spans are entered and left. Both tests leave the shared state empty for whatever runs
// next.
class Collect final : public ostrel::log::Dispatcher {
public:
    [[nodiscard]] bool enabled(ostrel::log::Level level, std::string_view) const override {
        return level >= ostrel::log::Level::info;
    }
    void dispatch(const ostrel::log::Record& r) override { records.push_back(r); }
    std::vector<ostrel::log::Record> records;
};

TEST(Log, FiltersAndFormatsOnlyAdmittedRecords) {
    Collect c;
    ostrel::log::set_dispatcher(&c);
    int formatted = 0;
    auto counted = [&] { ++formatted; return 1; };
    OSTREL_LOG(trace, "t", {}, "dropped {}", 1);
    OSTREL_LOG(warn, "ostrel::api::async_client", {{"url", "https://x/"}}, "status {}", 404);
    // The slot holds the address of a local object, so it is cleared before any assertion can
    // return early.
    ostrel::log::set_dispatcher(nullptr);
    OSTREL_LOG(error, "t", {}, "nowhere {}", counted());
    ASSERT_EQ(c.records.size(), 1U);
    EXPECT_EQ(c.records[0].message, "status 404");
    EXPECT_EQ(c.records[0].target, "ostrel::api::async_client");
    ASSERT_EQ(c.records[0].fields.size(), 1U);
    EXPECT_EQ(c.records[0].fields[0].name, "url");
    EXPECT_EQ(formatted, 1);  // arguments are evaluated, formatting is not
}

}  // namespace

namespace {

std::vector<std::string> span_names() {
    std::vector<std::string> names;
    for (const auto& s : ostrel::log::current_spans()) {
        names.push_back(s->name);
    }
    return names;
}

TEST(LogSpans, ProcessWideStackLeftInAnyOrder) {
    using ostrel::log::Level;
    using Names = std::vector<std::string>;
    EXPECT_EQ(span_names(), Names{});
    // Held by pointer so that it can end before inner, which scope order would not allow.
    auto outer = std::make_unique<ostrel::log::Span>(Level::info, "quorvix", "do_stuff");
    {
        ostrel::log::Span inner(Level::debug, "ostrel::api", "request", {{"instance", "a"}});
        EXPECT_EQ(span_names(), (Names{"do_stuff", "request"}));
        // Another thread sees the same context: spans are not per thread.
        Names seen;
        // The join comes before seen is read, so the two threads never touch it at once.
        std::thread([&] { seen = span_names(); }).join();
        EXPECT_EQ(seen, (Names{"do_stuff", "request"}));
        const auto snapshot = ostrel::log::current_spans();
        // Leaving the outer span first removes only that span; a snapshot keeps what it had.
        outer.reset();
        EXPECT_EQ(span_names(), Names{"request"});
        ASSERT_EQ(snapshot.size(), 2U);
        // The outer span is already destroyed here; the snapshot still holds its data.
        EXPECT_EQ(snapshot[0]->name, "do_stuff");
        EXPECT_EQ(snapshot[1]->fields[0].value, "a");
        inner.exit();
        // A second exit does nothing, and neither does the destructor that follows; the last check
        // would show otherwise.
        inner.exit();
        EXPECT_EQ(span_names(), Names{});
    }
    EXPECT_EQ(span_names(), Names{});
}

}  // namespace
