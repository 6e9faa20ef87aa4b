// The systemd journal destination.
#include "trelm_quorvix/logging/journal.hpp"

#include "trelm_quorvix/about.hpp"

#include <fmt/format.h>
// Our own CODE_FILE and CODE_LINE name the emitting code, not this file.
#define SD_JOURNAL_SUPPRESS_LOCATION
#include <systemd/sd-journal.h>

#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

namespace trelm_quorvix::logging {
namespace {

using ostrel::log::Level;

// Delivers log records to the systemd journal as lists of named fields. Connecting opens a
// datagram socket and probes the journal with an empty datagram, so an absent journal shows up at
// set-up and not on the first record. A record then becomes fields, from the record itself, its
// admitted spans and its own key/value pairs. These go out through libsystemd, or as a datagram
// built here when a socket override is set. The names listed here belong to this code, and user
// fields that clash with them are renamed.
constexpr std::array<std::string_view, 6> own_fields{"MESSAGE",   "PRIORITY",  "TARGET",
                                                     "CODE_FILE", "CODE_LINE", "SYSLOG_IDENTIFIER"};

// The journal uses syslog severities, where a lower number is more severe. Syslog has nothing
// below debug, so trace shares 7 with it.
std::string_view priority(Level level) noexcept {
    switch (level) {
        case Level::error: return "3";
        case Level::warn: return "4";
        case Level::info: return "6";
        case Level::debug: return "7";
        case Level::trace: return "7";
    }
    return "7";
}

// The journal takes names of at most 64 characters from [A-Z0-9_], starting with a letter; names with a
// leading "_" are trusted fields that clients must not send.
std::string field_name(std::string_view name) {
    // Works byte by byte, so a multi-byte character becomes several underscores. "http.status"
    // turns into "HTTP_STATUS".
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        if (c >= 'a' && c <= 'z') {
            out += static_cast<char>(c - 'a' + 'A');
        } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            out += c;
        } else {
            out += '_';
        }
    }
    // A name that is empty, does not start with a letter or equals one of our own fields gets the
    // prefix: "message" becomes "F_MESSAGE", "2nd" becomes "F_2ND" and "_pid" becomes "F__PID".
    bool reserved = out.empty() || out[0] < 'A' || out[0] > 'Z';
    for (const auto own : own_fields) {
        reserved = reserved || out == own;
    }
    if (reserved) {
        out.insert(0, "F_");
    }
    // The cut comes after the prefix, because the prefix can push a name over the limit: 63
    // characters become 65 and are cut to 64.
    if (out.size() > 64) {
        out.resize(64);
    }
    return out;
}

tl::expected<sockaddr_un, std::error_code> socket_address(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& native = path.native();
    // A path that fills the whole array is refused too, which leaves room for the terminating
    // zero. That zero comes from the value-initialised address, as memcpy copies the path bytes
    // alone.
    if (native.size() >= sizeof(address.sun_path)) {
        return tl::unexpected(std::make_error_code(std::errc::filename_too_long));
    }
    std::memcpy(address.sun_path, native.data(), native.size());
    return address;
}

[[nodiscard]] bool send_to(int fd, const std::filesystem::path& path, std::string_view datagram) noexcept {
    const auto address = socket_address(path);
    if (!address) {
        return false;
    }
    ssize_t n = 0;
    do {
        // The socket API takes the address through its generic type.
        n = ::sendto(fd, datagram.data(), datagram.size(), MSG_NOSIGNAL,
                     reinterpret_cast<const sockaddr*>(&*address), sizeof(sockaddr_un));
    } while (n < 0 && errno == EINTR);
    return n >= 0;
}

}  // namespace

// Lists the record's own fields first, then those of the spans in the given order, then the
// record's key/value pairs. Names may repeat, for instance when two spans both carry "id"; each
// entry is kept, and the journal allows several values for one field.
std::vector<JournalField> journal_fields(const ostrel::log::Record& record,
                                         std::span<const ostrel::log::SpanData* const> spans,
                                         std::string_view syslog_identifier) {
    std::vector<JournalField> fields;
    fields.push_back({"MESSAGE", record.message});
    fields.push_back({"PRIORITY", std::string(priority(record.level))});
    fields.push_back({"TARGET", std::string(record.target)});
    // Without a source file the line number would mean nothing, so both are left out together.
    if (!record.location.file.empty()) {
        fields.push_back({"CODE_FILE", std::string(record.location.file)});
        fields.push_back({"CODE_LINE", std::to_string(record.location.line)});
    }
    fields.push_back({"SYSLOG_IDENTIFIER", std::string(syslog_identifier)});
    for (const ostrel::log::SpanData* span : spans) {
        for (const auto& f : span->fields) {
            fields.push_back({field_name(f.name), f.value});
        }
    }
    for (const auto& f : record.fields) {
        fields.push_back({field_name(f.name), f.value});
    }
    return fields;
}

std::string journal_datagram(const std::vector<JournalField>& fields) {
    std::string out;
    for (const auto& f : fields) {
        out += f.name;
        // In the journal's native protocol a newline ends a simple NAME=value entry. A value that
        // contains one is sent as the name, a newline, the length as 8 bytes and then the raw
        // value.
        if (f.value.find('\n') == std::string::npos) {
            out += '=';
        } else {
            out += '\n';
            auto size = static_cast<std::uint64_t>(f.value.size());
            // Writes the length with the lowest byte first, whatever the host's byte order: 300
            // gives the bytes 0x2c, 0x01 and six zeros.
            for (int i = 0; i < 8; ++i) {
                out += static_cast<char>(size & 0xffU);
                size >>= 8U;
            }
        }
        out += f.value;
        out += '\n';
    }
    return out;
}

tl::expected<std::unique_ptr<JournalDestination>, std::error_code> JournalDestination::connect(
    Filter filter, std::optional<std::filesystem::path> socket_override) {
    // The path is needed here for the probe even without an override; write() uses a path only
    // when an override is set.
    const std::filesystem::path path =
        socket_override ? *socket_override : std::filesystem::path(std::string(journal_socket_path));
    UniqueFd fd(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!fd) {
        return tl::unexpected(std::error_code(errno, std::system_category()));
    }
    const auto address = socket_address(path);
    if (!address) {
        return tl::unexpected(address.error());
    }
    // The datagram carries no fields and serves only to learn whether something receives at the
    // path.
    ssize_t n = 0;
    do {
        n = ::sendto(fd.get(), "", 0, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&*address), sizeof(sockaddr_un));
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        return tl::unexpected(std::error_code(errno, std::system_category()));
    }
    return std::unique_ptr<JournalDestination>(
        new JournalDestination(std::move(filter), std::move(fd), std::move(socket_override)));
}

JournalDestination::JournalDestination(Filter filter, UniqueFd socket,
                                       std::optional<std::filesystem::path> socket_override)
    : filter_(std::move(filter)),
      socket_(std::move(socket)),
      socket_override_(std::move(socket_override)),
      identifier_(program_name) {}

bool JournalDestination::enabled(ostrel::log::Level level, std::string_view target) const noexcept {
    return filter_.enabled(level, target);
}

void JournalDestination::write(const ostrel::log::Record& record, const ostrel::log::SpanStack& spans) noexcept {
    try {
        std::vector<const ostrel::log::SpanData*> shown;
        for (const auto& span : spans) {
            if (filter_.enabled(span->level, span->target)) {
                shown.push_back(span.get());
            }
        }
        const std::vector<JournalField> fields = journal_fields(record, shown, identifier_);
        // With an override, records go to that path over our own socket, since sd_journal_sendv
        // offers no way to choose another one. A failed send drops the record.
        if (socket_override_) {
            static_cast<void>(send_to(socket_.get(), *socket_override_, journal_datagram(fields)));
            return;
        }
        // libsystemd writes the native protocol and moves records too large for one datagram into a
        // sealed memory file.
        std::vector<std::string> items;
        items.reserve(fields.size());
        for (const auto& f : fields) {
            items.push_back(f.name + "=" + f.value);
        }
        // The entries point into the strings of items, so items must be complete before this loop
        // and stay unchanged until the send returns. The explicit lengths let values contain
        // newlines or zero bytes.
        std::vector<iovec> iov(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            iov[i].iov_base = items[i].data();
            iov[i].iov_len = items[i].size();
        }
        static_cast<void>(::sd_journal_sendv(iov.data(), static_cast<int>(iov.size())));
    } catch (...) {
        // Out of memory while building the record: it is lost for the journal.
    }
}

}  // namespace trelm_quorvix::logging
