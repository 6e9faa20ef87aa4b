// The journal destination against a datagram socket of the test's own: the reachability probe, the
// fields of a record and the native protocol's framing of multi-line values.
#include "trelm_quorvix/logging/journal.hpp"

#include "program/process_support.hpp"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using ostrel::log::Level;
using trelm_quorvix::logging::Filter;
using trelm_quorvix::logging::JournalDestination;
using trelm_quorvix::logging::LevelFilter;
using trelm_quorvix::logging::UniqueFd;
using trelm_quorvix::program_test::TempDir;

// A journal stand-in: a bound datagram socket.
class FakeJournal {
public:
    explicit FakeJournal(std::filesystem::path path) : path_(std::move(path)) {
        // Datagram sockets keep message boundaries, so one receive returns one whole record or
        // probe.
        fd_ = UniqueFd(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address starts zeroed and the copy stops one byte short of the array, so the path is
        // terminated. A longer path would be cut, so the test directory's path has to be short.
        std::strncpy(address.sun_path, path_.c_str(), sizeof(address.sun_path) - 1);
        // Binding creates the socket file, so the path must not exist yet.
        EXPECT_EQ(::bind(fd_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    }

    // The next datagram, or nothing after a second without one.
    std::optional<std::string> receive() {
        pollfd p{fd_.get(), POLLIN, 0};
        // Zero means the second ran out and a negative value that poll failed; both count as
        // nothing received.
        if (::poll(&p, 1, 1000) != 1) {
            return std::nullopt;
        }
        // Room for 65536 bytes; recv would drop the rest of a longer datagram.
        std::vector<char> buffer(1 << 16);
        const ssize_t n = ::recv(fd_.get(), buffer.data(), buffer.size(), 0);
        if (n < 0) {
            return std::nullopt;
        }
        // A length of zero is a real datagram and gives an empty string, not nullopt. The check
        // for the probe depends on that difference.
        return std::string(buffer.data(), static_cast<std::size_t>(n));
    }

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    // Closing the socket leaves its file behind, which the refused connection in the last test
    // needs.
    UniqueFd fd_;
};

// Splits a native-protocol datagram into its fields, in order.
std::vector<std::pair<std::string, std::string>> parse_datagram(std::string_view d) {
    std::vector<std::pair<std::string, std::string>> fields;
    while (!d.empty()) {
        // Whichever comes first tells the framing. `PRIORITY=4` and a line feed is the text form;
        // a line feed straight after the name starts the form with a length, which can hold values
        // of several lines.
        const auto end = d.find_first_of("=\n");
        if (end == std::string_view::npos) {
            ADD_FAILURE() << "unterminated field";
            break;
        }
        std::string name(d.substr(0, end));
        if (d[end] == '=') {
            const auto nl = d.find('\n', end);
            fields.emplace_back(std::move(name), std::string(d.substr(end + 1, nl - end - 1)));
            d.remove_prefix(nl + 1);
            continue;
        }
        std::uint64_t size = 0;
        // The length is eight bytes, least significant first, so it is built from index 7 down.
        // The 17 bytes of "line one\nline two" arrive as 0x11 followed by seven zeros.
        for (int i = 7; i >= 0; --i) {
            size = (size << 8U) | static_cast<unsigned char>(d[end + 1 + static_cast<std::size_t>(i)]);
        }
        // The value starts after the line feed and the eight length bytes. For MESSAGE, end is 7:
        // the value fills 16 to 32, its closing line feed is at 33, and the next field starts at
        // 34.
        fields.emplace_back(std::move(name), std::string(d.substr(end + 9, size)));
        EXPECT_EQ(d[end + 9 + size], '\n');
        d.remove_prefix(end + 10 + size);
    }
    return fields;
}

Filter filter(std::string_view text) { return *Filter::parse(text, LevelFilter::trace); }

TEST(Journal, ProbeAndRecordReachTheSocket) {
    const TempDir dir;
    FakeJournal journal(dir.path() / "journal.socket");
    auto destination = JournalDestination::connect(filter("info"), journal.path());
    ASSERT_TRUE(destination) << destination.error().message();
    EXPECT_EQ(journal.receive(), std::string());  // the probe: an empty datagram

    EXPECT_FALSE((*destination)->enabled(Level::debug, "quorvix"));
    EXPECT_TRUE((*destination)->enabled(Level::info, "quorvix"));

    const auto visible = std::make_shared<const ostrel::log::SpanData>(
        ostrel::log::SpanData{Level::info, "quorvix", "do_stuff", {{"instance", "a"}}});
    // This span is at trace, below the info filter, so its field must not show up in the datagram.
    const auto hidden = std::make_shared<const ostrel::log::SpanData>(
        ostrel::log::SpanData{Level::trace, "quorvix", "detail", {{"hidden", "x"}}});
    // The field names try the renaming: `url` is just put in capitals, while `message` would clash
    // with the record's own MESSAGE and the other two start with an underscore or a digit, so
    // those three get the prefix F_.
    const ostrel::log::Record record{
        Level::warn, "ostrel::api::async_client", "line one\nline two",
        {{"url", "https://h/"}, {"message", "shadow"}, {"_trusted", "no"}, {"9lives", "y"}}, {"client.cpp", 42}};
    (*destination)->write(record, {visible, hidden});

    const auto datagram = journal.receive();
    ASSERT_TRUE(datagram);
    // The order counts as well: fixed fields first, then those of the visible span, then the
    // record's own.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"MESSAGE", "line one\nline two"},
        {"PRIORITY", "4"},
        {"TARGET", "ostrel::api::async_client"},
        {"CODE_FILE", "client.cpp"},
        {"CODE_LINE", "42"},
        {"SYSLOG_IDENTIFIER", "quorvix"},
        {"INSTANCE", "a"},
        {"URL", "https://h/"},
        {"F_MESSAGE", "shadow"},
        {"F__TRUSTED", "no"},
        {"F_9LIVES", "y"},
    };
    EXPECT_EQ(parse_datagram(*datagram), expected);
}

TEST(Journal, PriorityByLevel) {
    // Debug and trace share 7, the lowest priority syslog has.
    for (const auto& [level, priority] : {std::pair{Level::error, "3"}, {Level::warn, "4"}, {Level::info, "6"},
                                         {Level::debug, "7"}, {Level::trace, "7"}}) {
        const ostrel::log::Record record{level, "t", "m", {}, {}};
        const auto fields = trelm_quorvix::logging::journal_fields(record, {}, "quorvix");
        // Must stop the test on failure, because the second field is indexed next.
        ASSERT_GE(fields.size(), 2U);
        EXPECT_EQ(fields[1].name, "PRIORITY");
        EXPECT_EQ(fields[1].value, priority);
    }
}

TEST(Journal, UnreachableSocketIsAnError) {
    const TempDir dir;
    const auto missing = JournalDestination::connect(filter("info"), dir.path() / "missing.socket");
    ASSERT_FALSE(missing);
    // Comparing with std::errc checks the kind of error without tying the test to a message text.
    EXPECT_EQ(missing.error(), std::errc::no_such_file_or_directory);

    // A socket file whose owner has gone away refuses the probe.
    { FakeJournal gone(dir.path() / "gone.socket"); }
    const auto refused = JournalDestination::connect(filter("info"), dir.path() / "gone.socket");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), std::errc::connection_refused);
}

}  // namespace
