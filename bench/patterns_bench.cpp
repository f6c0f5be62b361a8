// Patterns per second: generation plus loop trimming, as a game tile gets them.

#include <benchmark/benchmark.h>

#include "engine/core/Random.h"
#include "game/patterns/BackTrackingRandomGeneration.h"
#include "game/patterns/CyclesExcessCuter.h"
#include "game/patterns/CyclesFinder.h"

namespace tessarin {
namespace {

// Each pass makes a pattern of size n, searches its links for cycles starting from node 0 and
// hands the result to the cutter with the nodes, so the time covers all three steps.
void GenerateAndTrim(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    // Reseeding on each call starts both benchmarks from the same random sequence; it then runs on
    // from one iteration to the next.
    Random::Seed(12345);
    BackTrackingRandomGeneration generator;
    for (auto _ : state) {
        auto [nodes, links] = generator.GenerateMatrices(n);
        const std::vector<CyclesData> cycles = CyclesFinder::LookForCycles(0, nodes, links);
        CyclesExcessCuter::Cut(cycles, nodes);
        benchmark::DoNotOptimize(nodes.Values().data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    // kIsRate divides by the elapsed time: 500 iterations in 0.25 s give 2000.
    state.counters["patterns/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void GenerateOnly(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    Random::Seed(12345);
    BackTrackingRandomGeneration generator;
    for (auto _ : state) {
        auto pattern = generator.GenerateMatrices(n);
        benchmark::DoNotOptimize(pattern.first.Values().data());
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(GenerateAndTrim)->DenseRange(2, 5);
BENCHMARK(GenerateOnly)->DenseRange(2, 5);

}  // namespace
}  // namespace tessarin

BENCHMARK_MAIN();
