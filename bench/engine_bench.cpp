// Engine overhead per frame: N active objects, each with one per-frame component.
#include <benchmark/benchmark.h>

#include "engine/core/FrameLoop.h"
#include "engine/scene/GameObject.h"

using namespace tessarin;

namespace {

class Spinner : public Component {
public:
    float angle = 0.0f;

protected:
    void Update() override { angle += 0.5f; }
};

void BM_FrameWithObjects(benchmark::State& state) {
    FrameLoop::Reset();
    FrameLoop::SetFixedStep(1.0f / 60.0f);
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) GameObject::Create("Object")->AddComponent<Spinner>();
    FrameLoop::RunFrame();  // Start calls
    for (auto _ : state) FrameLoop::RunFrame();
    state.counters["ns_per_object"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    FrameLoop::Reset();
}

// The empty frame: what the loop costs with nothing in it.
BENCHMARK(BM_FrameWithObjects)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
