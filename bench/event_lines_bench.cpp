// Splitting an event stream body into lines: the splitter that takes lines by offset and moves the rest once a
// chunk, side by side with the one it replaced, which moved the whole rest of its buffer after every line.
// The body is check-result events of about 1 kB, arriving in 64 KiB chunks as the HTTP client hands them over;
// each row feeds a chunk, takes every whole line, and so on to the end, as the stream reader does.
#include "ostrel/api/event_lines.hpp"
#include "ostrel/utf8.hpp"

#include "paired.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using ostrel::api::async_client::event_line_limit;
using ostrel::api::async_client::LineSplitter;
using Item = LineSplitter::Item;

/// The splitter as it was: after each line the rest of the buffer moves to its front.
class ErasingSplitter {
public:
    void feed(std::string_view chunk) { buffer_.append(chunk); }
    void finish() { ended_ = true; }

    std::optional<Item> take() {
        std::string line;
        if (const auto lf = buffer_.find('\n', scanned_); lf != std::string::npos) {
            std::size_t end = lf;
            if (end > 0 && buffer_[end - 1] == '\r') {
                --end;
            }
            if (end > event_line_limit) {
                return refuse();
            }
            line.assign(buffer_, 0, end);
            buffer_.erase(0, lf + 1);
            scanned_ = 0;
        } else if (buffer_.size() > event_line_limit + (buffer_.ends_with('\r') ? 1 : 0)) {
            return refuse();
        } else if (ended_ && !buffer_.empty()) {
            line.swap(buffer_);
            scanned_ = 0;
        } else {
            scanned_ = buffer_.size();
            return std::nullopt;
        }
        if (ostrel::utf8::validate(line)) {
            return Item(tl::unexpected(ostrel::io::Error{ostrel::io::ErrorKind::InvalidData, "not UTF-8"}));
        }
        return Item(std::move(line));
    }

private:
    std::optional<Item> refuse() {
        ended_ = true;
        buffer_.clear();
        scanned_ = 0;
        return Item(tl::unexpected(ostrel::io::Error{ostrel::io::ErrorKind::InvalidData, "too long"}));
    }

    std::string buffer_;
    std::size_t scanned_ = 0;
    bool ended_ = false;
};

/// A check result event of about `size` bytes, shaped as Icinga 2 sends them (plugin output padded to size).
std::string check_result_line(std::size_t index, std::size_t size) {
    std::string line = fmt::format(
        R"({{"check_result":{{"active":true,"check_source":"icinga","command":["/usr/lib/nagios/plugins/check_http",)"
        R"("-H","web{:04}.example.test"],"execution_end":1766286687.127,"execution_start":1766286687.01,)"
        R"("exit_status":0,"output":"HTTP OK: HTTP/1.1 200 OK - 4821 bytes in 0.012 second response time )",
        index);
    const std::string tail =
        R"(","performance_data":["time=0.012s;;;0.000000","size=4821B;;;0"],"schedule_end":1766286687.127,)"
        R"("schedule_start":1766286687.0,"state":0.0,"ttl":0.0,"type":"CheckResult","vars_after":{"attempt":1.0,)"
        R"("reachable":true,"state":0.0,"state_type":1.0},"vars_before":{"attempt":1.0,"reachable":true,)"
        R"("state":0.0,"state_type":1.0}},"downtime_depth":0.0,"host":"web0001","service":"http",)"
        R"("timestamp":1766286687.128,"type":"CheckResult"})";
    if (line.size() + tail.size() < size) {
        line.append(size - line.size() - tail.size(), 'x');
    }
    line += tail;
    line += '\n';
    return line;
}

struct Body {
    std::vector<std::string> chunks;
    std::size_t bytes = 0;
    std::size_t lines = 0;
};

/// `lines` events of about `line_size` bytes, cut into chunks of `chunk_size` wherever the bytes fall.
Body make_body(std::size_t lines, std::size_t line_size, std::size_t chunk_size) {
    std::string all;
    for (std::size_t i = 0; i < lines; ++i) {
        all += check_result_line(i, line_size);
    }
    Body body;
    body.bytes = all.size();
    body.lines = lines;
    for (std::size_t at = 0; at < all.size(); at += chunk_size) {
        body.chunks.push_back(all.substr(at, chunk_size));
    }
    return body;
}

/// Feeds every chunk and takes every line as it becomes whole; gives the bytes of the lines taken.
template <class Splitter>
std::size_t split_all(const Body& body) {
    Splitter splitter;
    std::size_t taken = 0;
    std::size_t count = 0;
    const auto take_all = [&] {
        while (std::optional<Item> item = splitter.take()) {
            if (!*item) {
                std::abort();
            }
            taken += (*item)->size();
            ++count;
        }
    };
    for (const std::string& chunk : body.chunks) {
        splitter.feed(chunk);
        take_all();
    }
    splitter.finish();
    take_all();
    if (count != body.lines) {
        std::abort();
    }
    return taken;
}

void BM_SplitCheckResultLines(benchmark::State& state) {
    const Body body = make_body(static_cast<std::size_t>(state.range(0)), 1000, 64 * 1024);
    bench::run_paired(state, body.bytes,
                      bench::Contender{"by_offset", [&body] { return split_all<LineSplitter>(body); }},
                      bench::Contender{"erasing", [&body] { return split_all<ErasingSplitter>(body); }});
    // The same rates in lines a second.
    for (const char* name : {"by_offset", "erasing"}) {
        const double mib_per_second = state.counters[std::string(name) + "_MiBps"].value;
        state.counters[std::string(name) + "_lines_per_s"] =
            mib_per_second * (1U << 20U) * static_cast<double>(body.lines) / static_cast<double>(body.bytes);
    }
}
BENCHMARK(BM_SplitCheckResultLines)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
