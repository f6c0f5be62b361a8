// The renderer alone on the game's own scene at 1280 x 720: the shipped
// "InGame" scene as game/scenes builds it, in a level of 5 x 5 tiles (Hardest,
// every rule on), its picture drawn and presented with no frame of logic,
// against a bare clear-and-swap of the same window in the same run; and the
// draw calls and triangles of that picture.
//   render_bench [--benchmark_min_time=2]   (SDL_VIDEODRIVER=offscreen for headless)
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <string>

#include "BenchGame.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

using namespace tessarin;

namespace {

double g_clearAndSwapSeconds = 0.0;

// Clears the window and shows it: what any frame costs before drawing anything.
void BM_ClearAndSwap(benchmark::State& state) {
    std::string problem;
    if (!bench::OpenFiveByFive("render-bench", problem)) return state.SkipWithError(problem.c_str());
    g_clearAndSwapSeconds = bench::Timed(state, [] {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, Window::Width(), Window::Height());
        glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Window::Present();
        GraphicsDevice::Finish();
    });
}

// Every camera of the level and its interface, drawn whether or not the
// picture changed; the board stands, so the shadow map is the one drawn last.
void BM_GameSceneFrame(benchmark::State& state) {
    std::string problem;
    if (!bench::OpenFiveByFive("render-bench", problem)) return state.SkipWithError(problem.c_str());
    const double frame = bench::Timed(state, [] {
        Renderer::RenderFrame();
        Window::Present();
        GraphicsDevice::Finish();
    });
    const RenderStats& stats = Renderer::LastFrameStats();
    state.counters["draw_calls"] = stats.DrawCalls;
    state.counters["shadow_draw_calls"] = stats.ShadowDrawCalls;
    state.counters["triangles"] = static_cast<double>(stats.Triangles);
    if (g_clearAndSwapSeconds > 0.0) state.counters["x_clear_and_swap"] = frame / g_clearAndSwapSeconds;
}

BENCHMARK(BM_ClearAndSwap)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_GameSceneFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    Log::SetEcho(false);
    Random::Seed(2026);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::CloseGame();
    return 0;
}
