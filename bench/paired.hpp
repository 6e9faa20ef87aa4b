// Decoders timed side by side, in turns, within one benchmark row.
//
// The speed of a shared host drifts by a third from one minute to the next, so that two rows measured
// seconds apart give a ratio that moves with the host rather than with the code. In a paired row every
// iteration runs each decoder once, starting with a different one each time, and the row reports each
// decoder's rate over the same stretch of time and the first decoder's speed relative to each other one.
// What a decoder built is released after its clock stops: a row times reading alone.
#pragma once

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

namespace bench {

/// One decoder of a paired row: `decode()` returns what it built.
template <class F>
struct Contender {
    const char* name;
    F decode;
};
template <class F>
Contender(const char*, F) -> Contender<F>;

/// Runs a paired row over `bytes` of input. The row's time is the first decoder's. Counters: `<name>_MiBps`
/// for each decoder, and `<first>_x_<name>` for each other one: how many times as fast as it the first
/// decoder read (at least 5 means five times as fast; 0.25 means a quarter of its speed).
template <class... F>
void run_paired(benchmark::State& state, std::size_t bytes, Contender<F>... contenders) {
    constexpr std::size_t n = sizeof...(F);
    static_assert(n >= 2, "a paired row compares decoders");
    using clock = std::chrono::steady_clock;
    const std::array<const char*, n> names{contenders.name...};
    const std::array<std::function<double()>, n> timed{std::function<double()>([&contenders] {
        const auto start = clock::now();
        auto built = contenders.decode();
        const auto stop = clock::now();
        benchmark::DoNotOptimize(built);
        return std::chrono::duration<double>(stop - start).count();
    })...};

    // One untimed round first: with the heap kept, it puts the memory in place.
    for (const auto& run : timed) {
        (void)run();
    }
    std::array<double, n> seconds{};
    std::size_t turn = 0;
    for (auto _ : state) {
        double first = 0;
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t i = (turn + k) % n;
            const double s = timed[i]();
            seconds[i] += s;
            if (i == 0) {
                first = s;
            }
        }
        ++turn;
        state.SetIterationTime(first);
    }
    const double read = static_cast<double>(bytes) * static_cast<double>(state.iterations()) / (1U << 20U);
    for (std::size_t i = 0; i < n; ++i) {
        state.counters[std::string(names[i]) + "_MiBps"] = read / seconds[i];
        if (i > 0) {
            state.counters[std::string(names[0]) + "_x_" + names[i]] = seconds[i] / seconds[0];
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

/// A paired row of our decoding of `body` (`records`, which returns the decoded records) against
/// nlohmann's DOM parse and simdjson's DOM parse (with a parser that keeps its buffers) of the same bytes.
template <class F>
void run_against_dom_parsers(benchmark::State& state, const std::string& body, F records) {
    const simdjson::padded_string padded(body);
    simdjson::dom::parser parser;
    run_paired(state, body.size(), Contender{"records", std::move(records)},
               Contender{"nlohmann", [&body] { return nlohmann::json::parse(body); }},
               Contender{"simdjson", [&] {
                             simdjson::dom::element doc;
                             if (parser.parse(padded).get(doc) != simdjson::SUCCESS) {
                                 std::abort();
                             }
                             return doc;
                         }});
}

}  // namespace bench
