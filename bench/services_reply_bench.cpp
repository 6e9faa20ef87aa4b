// Decoding a large services query reply into records, beside nlohmann::json and simdjson DOM parses.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

#include "ostrel/types/monitoring_objects/service.hpp"
#include "ostrel/types/query.hpp"

#include "heap_policy.hpp"
#include "paired.hpp"

// Live and peak heap bytes while counting is on, so that the memory one decode needs can be measured
// outside the timed loops (counting costs time of its own).
namespace {

// Measures how fast one large services reply is decoded, and how much heap that takes. The global
// allocation operators are replaced with malloc-based ones that update shared counters only while
// this flag is set. Each benchmark fetches the same generated JSON text, times repeated decodes
// with counting off, then, where memory is reported, runs one further decode with counting on and
// publishes the peak. The counters are process-wide, so only one measurement may run at a time,
// and its allocation count must be read before the next one resets it.
std::atomic<bool> counting{false};
// Unsigned, so a measured decode must free only blocks it allocated itself: releasing an older
// block while counting would subtract bytes that were never added and wrap the value.
std::atomic<std::size_t> live_bytes{0};
std::atomic<std::size_t> peak_bytes{0};
// Counts calls that reach the replaced operators; memory a library takes directly from malloc does
// not appear here.
std::atomic<std::size_t> allocations{0};

// Sizes come from malloc_usable_size, which may exceed the request because of rounding. note_free
// asks for the same figure, so an allocation and its release cancel exactly.
void note_alloc(void* p) {
    if (p == nullptr || !counting.load(std::memory_order_relaxed)) {
        return;
    }
    allocations.fetch_add(1, std::memory_order_relaxed);
    // fetch_add returns the total before the addition, so the size is added again: with 100 bytes
    // live and a block of 24, now is 124.
    const std::size_t now = live_bytes.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) +
                            malloc_usable_size(p);
    std::size_t peak = peak_bytes.load(std::memory_order_relaxed);
    // A failed exchange reloads peak with the current value, so the loop ends either when now is
    // stored or when another thread has already recorded something at least as high.
    while (now > peak && !peak_bytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

// Has to run before the block goes back to free, because the usable size can only be asked of a
// live block.
void note_free(void* p) {
    if (p != nullptr && counting.load(std::memory_order_relaxed)) {
        live_bytes.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    }
}

void* counted_alloc(std::size_t size) {
    // malloc(0) may return null, which the next check would take for exhausted memory, while
    // operator new must give a non-null pointer even for zero bytes.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    note_alloc(p);
    return p;
}

void* counted_aligned_alloc(std::size_t size, std::align_val_t align) {
    const auto a = static_cast<std::size_t>(align);
    // Rounds the size up to a multiple of the alignment, as aligned_alloc traditionally requires:
    // 100 bytes at alignment 64 become 163 / 64 * 64 = 128.
    void* p = std::aligned_alloc(a, (size + a - 1) / a * a);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    note_alloc(p);
    return p;
}

// free accepts blocks from both malloc and aligned_alloc, so every form of delete can end here.
void counted_free(void* p) noexcept {
    note_free(p);
    std::free(p);
}

}  // namespace

// These replacements hold for the whole program, libraries included, and also run before main. The
// allocating and releasing forms must stay together, since a block from one allocator may not be
// released by another.
void* operator new(std::size_t size) { return counted_alloc(size); }
void* operator new[](std::size_t size) { return counted_alloc(size); }
void* operator new(std::size_t size, std::align_val_t a) { return counted_aligned_alloc(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return counted_aligned_alloc(size, a); }
void operator delete(void* p) noexcept { counted_free(p); }
void operator delete[](void* p) noexcept { counted_free(p); }
// The size and alignment passed to the remaining forms are ignored: the allocator finds both from
// the pointer.
void operator delete(void* p, std::size_t) noexcept { counted_free(p); }
void operator delete[](void* p, std::size_t) noexcept { counted_free(p); }
void operator delete(void* p, std::align_val_t) noexcept { counted_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { counted_free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { counted_free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { counted_free(p); }

namespace {

constexpr int service_count = 20000;

// Placed inside JSON strings as they stand, so the doubled backslashes leave JSON escapes in the
// reply, which a decoder has to resolve. The index is i % 5 and must match the number of entries.
const char* const outputs[] = {
    "HTTP OK: HTTP/1.1 200 OK - 10323 bytes in 0.041 second response time ",
    "DISK WARNING - free space: / 3326 MB (18% inode=89%);",
    "CRITICAL - Socket timeout after 10 seconds",
    "PROCS OK: 214 processes with STATE = RSDZTX \\u00e9t\\u00e9",
    "UNKNOWN - check_postgres: could not connect to server: \\\"db\\\" refused",
};

// One service object as Icinga 2.13 sends it for GET v1/objects/services, with all attributes.
std::string service_json(int i) {
    // The first matching divisor wins: 77 is divisible by 7 and 11 and gets state 2, 11 gets 1, 53
    // gets 3, and 1 gets 0.
    const int state = i % 7 == 0 ? 2 : (i % 11 == 0 ? 1 : (i % 53 == 0 ? 3 : 0));
    const double t = 1797822677.860432 + i * 0.013;
    // Twenty services share a host: i = 45 gives host00002.example.com and service-5, so the
    // combined name is unique for each i.
    const std::string host = fmt::format("host{:05d}.example.com", i / 20);
    const std::string svc = fmt::format("service-{}", i % 20);
    // The adjacent literals join into one format string, in which doubled braces print a single
    // brace and single ones name an argument below. For i = 21 the state is 2, so ack is 1,
    // problem is true and severity is 64.
    return fmt::format(
        R"({{"attrs":{{"__name":"{host}!{svc}","acknowledgement":{ack},"acknowledgement_expiry":0,)"
        R"("acknowledgement_last_change":0,"action_url":"","active":true,"check_attempt":1,)"
        R"("check_command":"check_{cmd}","check_interval":60,"check_period":"24x7","check_timeout":null,)"
        R"("command_endpoint":"","display_name":"{svc} on {host}","downtime_depth":0,)"
        R"("enable_active_checks":true,"enable_event_handler":true,"enable_flapping":false,)"
        R"("enable_notifications":true,"enable_passive_checks":true,"enable_perfdata":true,)"
        R"("event_command":"","executions":null,"flapping":false,"flapping_current":0,)"
        R"("flapping_ignore_states":null,"flapping_last_change":0,"flapping_threshold":0,)"
        R"("flapping_threshold_high":30,"flapping_threshold_low":25,"force_next_check":false,)"
        R"("force_next_notification":false,"groups":["linux-services","team-{team}"],"ha_mode":0,)"
        R"("handled":false,"host_name":"{host}","icon_image":"","icon_image_alt":"","last_check":{t:.6f},)"
        R"("last_check_result":{{"active":true,"check_source":"master1.example.com",)"
        R"("command":["/usr/lib/nagios/plugins/check_{cmd}","-H","{host}","-w","80","-c","90"],)"
        R"("execution_end":{te:.6f},"execution_start":{t:.6f},"exit_status":{state},"output":"{output}",)"
        R"("performance_data":["time=0.041s;1.000;5.000;0.000;10.000","size=10323B;;;0",)"
        R"("load1={load:.3f};5;10;0"],"previous_hard_state":{state},"schedule_end":{te:.6f},)"
        R"("schedule_start":{t:.2f},"scheduling_source":"master1.example.com","state":{state},"ttl":0,)"
        R"("type":"CheckResult","vars_after":{{"attempt":1,"reachable":true,"state":{state},"state_type":1}},)"
        R"("vars_before":{{"attempt":1,"reachable":true,"state":{state},"state_type":1}}}},)"
        R"("last_hard_state":{state},"last_hard_state_change":1797822474.604004,"last_reachable":true,)"
        R"("last_state":{state},"last_state_change":1797822474.604004,"last_state_critical":0,)"
        R"("last_state_ok":{t:.6f},"last_state_type":1,"last_state_unknown":0,"last_state_unreachable":0,)"
        R"("last_state_warning":0,"max_check_attempts":3,"name":"{svc}","next_check":{tn:.6f},)"
        R"("next_update":{tu:.7f},"notes":"Runbook: https://wiki.example.com/{svc}","notes_url":"",)"
        R"("original_attributes":null,"package":"_etc","paused":false,"previous_state_change":1797822474.604004,)"
        R"("problem":{problem},"retry_interval":30,"severity":{severity},"source_location":{{"first_column":1,)"
        R"("first_line":{line},"last_column":21,"last_line":{line2},"path":"/etc/icinga2/conf.d/services.conf"}},)"
        R"("state":{state},"state_type":1,"templates":["{svc}","generic-service"],"type":"Service",)"
        R"("vars":{{"notification":{{"mail":{{"groups":["icingaadmins"]}}}},"sla":"24x7","http_vhost":"{host}"}},)"
        R"("version":0,"volatile":false,"zone":"master"}},"joins":{{}},"meta":{{}},"name":"{host}!{svc}","type":"Service"}})",
        fmt::arg("host", host), fmt::arg("svc", svc), fmt::arg("ack", state == 2 && i % 3 == 0 ? 1 : 0),
        fmt::arg("cmd", i % 5 == 0 ? "http" : "disk"), fmt::arg("team", i % 4), fmt::arg("t", t),
        fmt::arg("te", t + 0.041), fmt::arg("tn", t + 60), fmt::arg("tu", t + 120.000414),
        fmt::arg("state", state), fmt::arg("output", outputs[i % 5]), fmt::arg("load", (i % 100) / 7.0),
        fmt::arg("problem", state != 0 ? "true" : "false"), fmt::arg("severity", state * 32),
        fmt::arg("line", 10 + i % 900), fmt::arg("line2", 14 + i % 900));
}

const std::string& reply() {
    // Built once, on the first call, and kept until the program ends. The benchmarks call reply()
    // before their loops, so generating the text is not timed.
    static const std::string body = [] {
        std::string out = R"({"results":[)";
        for (int i = 0; i < service_count; ++i) {
            if (i != 0) {
                out += ',';
            }
            out += service_json(i);
        }
        out += "]}";
        return out;
    }();
    return body;
}

/// The peak heap bytes that one call of `decode` needs, the result's own memory included.
template <class F>
double peak_megabytes(F&& decode) {
    // The counters are cleared before the flag is raised, so nothing from an earlier measurement
    // enters this peak.
    live_bytes = 0;
    peak_bytes = 0;
    allocations = 0;
    counting = true;
    decode();
    counting = false;
    return static_cast<double>(peak_bytes.load()) / 1e6;
}

// Relies on peak_megabytes having just run, because allocations still holds that decode's count:
// 500000 allocations over 20000 services would show as 25.
void report(benchmark::State& state, double peak) {
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(reply().size()));
    state.counters["peak_MB"] = peak;
    state.counters["reply_MB"] = static_cast<double>(reply().size()) / 1e6;
    state.counters["allocs_per_service"] = static_cast<double>(allocations.load()) / service_count;
}

using ServiceReply = ostrel::types::query::ResultsWrapper<
    ostrel::types::query::QueryResultObject<ostrel::types::monitoring_objects::service::IcingaService>>;

/// Whether a decode read every service; if not, the benchmark is marked failed.
template <class D>
bool decoded_in_full(benchmark::State& state, const D& decoded) {
    // The failure test comes first, since the results may only be reached through a decode that
    // holds a value.
    if (!decoded || decoded->results.size() != service_count) {
        state.SkipWithError(decoded ? "wrong count" : decoded.error().to_string().c_str());
        return false;
    }
    return true;
}

enum class Release { timed, untimed };

/// Runs `decode` once per iteration under the row's heap policy; `in_full(result)` tells whether a decode
/// succeeded. With the heap kept, one decode before the timed loop puts the memory in place. With the release
/// untimed, each result is released outside the timed region: the time of reading alone.
template <class Decode, class InFull>
void run_decodes(benchmark::State& state, bench::Heap heap, Release release, Decode&& decode, InFull&& in_full) {
    const bench::HeapPolicy policy(heap);
    if (policy.kept()) {
        // The warm-up result is freed at the end of this block, before timing starts.
        const auto warm_up = decode();
        benchmark::DoNotOptimize(warm_up);
    }
    for (auto _ : state) {
        // Declared inside the loop body, so with a timed release its destructor runs within the
        // measured iteration.
        auto result = decode();
        if (!in_full(result)) {
            // The library requires the loop to be left once SkipWithError has been called.
            break;
        }
        if (release == Release::untimed) {
            state.PauseTiming();
            { const auto released = std::move(result); }
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(result);
    }
    // Only rows with a timed release make the extra counted decode; the others report throughput
    // alone.
    if (release == Release::timed) {
        report(state, peak_megabytes([&] {
            auto result = decode();
            benchmark::DoNotOptimize(result);
        }));
    } else {
        state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(reply().size()));
    }
}

void BM_records(benchmark::State& state, bench::Heap heap, Release release) {
    const std::string& body = reply();
    run_decodes(
        state, heap, release, [&] { return ostrel::types::query::read_reply<ServiceReply>(body); },
        [&](const auto& decoded) { return decoded_in_full(state, decoded); });
}

void BM_nlohmann(benchmark::State& state, bench::Heap heap, Release release) {
    const std::string& body = reply();
    // parse throws on malformed text, so a returned value is already a complete document and the
    // check can be constant.
    run_decodes(
        state, heap, release, [&] { return nlohmann::json::parse(body); },
        [](const nlohmann::json&) { return true; });
}

void BM_simdjson_dom(benchmark::State& state) {
    // simdjson reads past the end of its input and needs padding there. The padded copy is made
    // once, outside both the timing and the counting.
    const simdjson::padded_string padded(reply());
    simdjson::dom::parser parser;
    for (auto _ : state) {
        // The element refers to memory owned by the parser, so each parse invalidates the previous
        // document and there is no result to release.
        simdjson::dom::element doc;
        if (parser.parse(padded).get(doc) != simdjson::SUCCESS) {
            state.SkipWithError("simdjson parse failed");
            break;
        }
        benchmark::DoNotOptimize(doc);
    }
    // A fresh parser, so that its buffers for this document are counted.
    report(state, peak_megabytes([&] {
        simdjson::dom::parser fresh;
        simdjson::dom::element doc;
        benchmark::DoNotOptimize(fresh.parse(padded).get(doc));
    }));
}

// The three read in turns: the ratios of this row do not move with the host's speed.
void BM_paired(benchmark::State& state, bench::Heap heap) {
    const std::string& body = reply();
    const bench::HeapPolicy policy(heap);
    bench::run_against_dom_parsers(state, body, [&body] {
        auto decoded = ostrel::types::query::read_reply<ServiceReply>(body);
        if (!decoded || decoded->results.size() != service_count) {
            // The callback has no benchmark state to mark as failed, so a bad decode ends the
            // process instead of contributing to a ratio.
            std::abort();
        }
        return decoded;
    });
}

}  // namespace

using bench::Heap;
// The second argument only names the row; those after it are passed to the function behind the
// state.
BENCHMARK_CAPTURE(BM_records, heap_returned, Heap::returned, Release::timed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_records, heap_returned_release_untimed, Heap::returned, Release::untimed)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_records, heap_kept, Heap::kept, Release::timed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_records, heap_kept_release_untimed, Heap::kept, Release::untimed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_nlohmann, heap_returned, Heap::returned, Release::timed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_nlohmann, heap_returned_release_untimed, Heap::returned, Release::untimed)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_nlohmann, heap_kept, Heap::kept, Release::timed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_nlohmann, heap_kept_release_untimed, Heap::kept, Release::untimed)->Unit(benchmark::kMillisecond);
// simdjson's parser keeps its buffers from one parse to the next under either policy.
BENCHMARK(BM_simdjson_dom)->Unit(benchmark::kMillisecond);
// With manual time the library uses the durations handed to it for each iteration instead of its
// own clock, and the fixed count replaces its search for a long enough run.
BENCHMARK_CAPTURE(BM_paired, heap_returned, Heap::returned)
    ->UseManualTime()
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_paired, heap_kept, Heap::kept)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
