// Reading regular files with a size ceiling: special files fail at once, larger files fail without being read.
#include "ostrel/fs.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "support/in_child.hpp"
#include "temp_dir.hpp"

namespace {

using ostrel::testing::sparse_file;
using ostrel::testing::TempDir;

// What a read gives, as text: the number of bytes read or the error message.
std::string outcome(const std::filesystem::path& path, std::size_t ceiling) {
    auto read = ostrel::fs::read_regular_file(path, ceiling);
    if (!read) {
        return read.error().message();
    }
    return "read " + std::to_string(read->size()) + " bytes";
}

TEST(ReadRegularFile, OnlyRegularFilesWithinTheCeilingAreRead) {
    TempDir dir;
    const auto path = [&](std::string_view name) { return dir.path() / std::filesystem::path(std::string(name)); };
    const auto refused = [&](std::string_view name, std::string_view why) {
        return "failed to read from file `" + path(name).string() + "`: " + std::string(why);
    };
    struct Case {
        std::string_view name;
        std::function<bool(const std::filesystem::path&)> make;
        std::size_t ceiling;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"small", [&](const auto& p) { return dir.write(p.filename().string(), "0123456789") == p; }, 64,
         "read 10 bytes"},
        {"at-ceiling", [](const auto& p) { return sparse_file(p, 4096); }, 4096, "read 4096 bytes"},
        {"past-ceiling", [](const auto& p) { return sparse_file(p, 4097); }, 4096,
         refused("past-ceiling", "larger than 4096 bytes")},
        {"huge", [](const auto& p) { return sparse_file(p, off_t{1} << 40); }, 1 << 20,
         refused("huge", "larger than 1048576 bytes")},
        // A FIFO without a writer would hold an ordinary open forever, one with a writer could feed it forever.
        {"fifo", [](const auto& p) { return ::mkfifo(p.c_str(), 0600) == 0; }, 64,
         refused("fifo", "not a regular file")},
        {"zero", [](const auto& p) { return ::symlink("/dev/zero", p.c_str()) == 0; }, 1 << 20,
         refused("zero", "not a regular file")},
        {"directory", [](const auto& p) { return ::mkdir(p.c_str(), 0700) == 0; }, 64,
         refused("directory", "Is a directory")},
        {"missing", [](const auto&) { return true; }, 64,
         "failed to open file `" + path("missing").string() + "`: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.make(path(c.name)));
        EXPECT_EQ(ostrel::test::in_child([&] { return outcome(path(c.name), c.ceiling); }), c.expected);
    }
}

TEST(ReadRegularFile, TheCeilingHoldsWhenTheSizeSaysNothing) {
    // Files of the proc file system are regular and report a size of 0, however much they hold: only what is
    // read counts.
    const std::filesystem::path status = "/proc/self/status";
    struct stat info {};
    ASSERT_EQ(::stat(status.c_str(), &info), 0);
    ASSERT_TRUE(S_ISREG(info.st_mode));
    ASSERT_EQ(info.st_size, 0);
    auto whole = ostrel::fs::read_regular_file(status, 1 << 20);
    ASSERT_TRUE(whole) << whole.error().message();
    ASSERT_GT(whole->size(), 64U);
    auto cut = ostrel::fs::read_regular_file(status, 64);
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.error().operation, ostrel::fs::Operation::ReadFromFile);
    EXPECT_EQ(cut.error().message(), "failed to read from file `/proc/self/status`: larger than 64 bytes");
}

TEST(ReadRegularFile, KeepsBytesAsTheyAre) {
    TempDir dir;
    const std::string bytes("a\0b\xff\n", 5);
    const auto path = dir.write("bytes.bin", bytes);
    auto read = ostrel::fs::read_regular_file(path, bytes.size());
    ASSERT_TRUE(read) << read.error().message();
    EXPECT_EQ(*read, bytes);
}

}  // namespace
