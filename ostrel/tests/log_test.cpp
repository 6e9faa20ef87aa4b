// The dispatcher slot: records reach an installed dispatcher only when it admits them.
#include "ostrel/log.hpp"

#include <gtest/gtest.h>

namespace {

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
