// Frame cost of the tile showcase at 1280 x 720 against a bare clear-and-swap
// loop on the same window in the same run, and the draw calls per frame.
//   render_bench [--benchmark_min_time=2]   (SDL_VIDEODRIVER=offscreen for headless)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "engine/assets/Assets.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/Scene.h"
#include "game/devtools/ShowcaseScene.h"

using namespace tessarin;

namespace {

double g_clearAndSwapSeconds = 0.0;

void OpenWindow() {
    WindowOptions options;
    options.width = 1280;
    options.height = 720;
    options.vsync = false;  // measure the work, not the display's rate
    Window::Open(options);
}

// Clears the window and shows it: what any frame costs before drawing anything.
void BM_ClearAndSwap(benchmark::State& state) {
    FrameLoop::Reset();
    OpenWindow();
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Renderer::RenderFrame();
        Window::Present();
        GraphicsDevice::Finish();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    g_clearAndSwapSeconds = total / static_cast<double>(state.iterations());
    state.counters["draw_calls"] = Renderer::LastFrameStats().DrawCalls;
}

// A whole frame of the showcase: five game tiles and five player tiles with
// gems, sparkles, shadows and the background pass.
void BM_ShowcaseFrame(benchmark::State& state) {
    FrameLoop::Reset();
    FrameLoop::SetFixedStep(1.0f / 60.0f);
    OpenWindow();
    ShowcaseScene::LoadAssets();
    ShowcaseScene::Register();
    SceneManager::LoadSceneNow(ShowcaseScene::Name);
    FrameLoop::RunFrame();
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        FrameLoop::RunFrame();
        GraphicsDevice::Finish();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double frame = total / static_cast<double>(state.iterations());
    const RenderStats& stats = Renderer::LastFrameStats();
    state.counters["draw_calls"] = stats.DrawCalls;
    state.counters["shadow_draw_calls"] = stats.ShadowDrawCalls;
    state.counters["triangles"] = static_cast<double>(stats.Triangles);
    if (g_clearAndSwapSeconds > 0.0) state.counters["x_clear_and_swap"] = frame / g_clearAndSwapSeconds;
    FrameLoop::Reset();
}

BENCHMARK(BM_ClearAndSwap)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ShowcaseFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    Log::SetEcho(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FrameLoop::Reset();
    Assets::ClearEveryCache();
    Window::Close();
    return 0;
}
