// Frames where nothing moves, in the real scenes at 1280 x 720:
//  - BM_ClearAndSwap: a bare clear and swap of the same window, the baseline;
//  - BM_UntouchedMenuFrame / BM_PausedLevelFrame: one frame of the menu after
//    its fades, and of a paused level (Easy, level 1), against it;
//  - BM_IdleMenuCpu / BM_UntouchedLevelCpu / BM_IdlePausedLevelCpu: the
//    menu, a level no one touches and a paused one, with the frame loop as the game runs
//    it, paced on the real clock, for two seconds; the counter cpu_share is the
//    process's CPU time (every thread, the GL driver's too) over the wall time,
//    a share of one core; frames_per_second and drawn_per_second count the
//    frames run and those drawn.
//   idle_bench   (SDL_VIDEODRIVER=offscreen for headless)
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "BenchGame.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/gameplay/GameManager.h"

using namespace tessarin;

namespace {

using bench::Click;
using bench::Frames;
using bench::kStep;

enum class Screen { Menu, Level, PausedLevel };  // in the order they are reached

// The game as the executable opens it, on the menu or in a paused level.
bool Open(Screen screen, std::string& problem) {
    static bool open = false;
    static Screen shown = Screen::Menu;
    if (!open) {
        bench::OpenGame("idle-bench", false, 240);  // the splash, then the menu's fades
        open = true;
    }
    FrameLoop::SetFixedStep(kStep);
    if (screen == shown) return true;
    if (shown == Screen::Menu) {
        if (!Click("Easy Button")) {
            problem = "no Easy Button on the menu";
            return false;
        }
        bench::RunUntil(bench::InProgress, 600);
        Frames(120);  // the board fades in
        shown = Screen::Level;
    }
    if (screen == Screen::PausedLevel && shown == Screen::Level) {
        if (!Click("Pause Button")) {
            problem = "no Pause Button in the level";
            return false;
        }
        Frames(60);
        shown = Screen::PausedLevel;
    }
    if (screen != shown) {
        problem = "the screens are measured in the order menu, level, paused level";
        return false;
    }
    return true;
}

void Close() {
    bench::CloseGame();
}

template <typename F>
void Timed(benchmark::State& state, F step) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        step();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void BM_ClearAndSwap(benchmark::State& state) {
    std::string problem;
    if (!Open(Screen::Menu, problem)) return state.SkipWithError(problem.c_str());
    Timed(state, [] {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, Window::Width(), Window::Height());
        glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Window::Present();
        GraphicsDevice::Finish();
    });
    Renderer::Invalidate();  // the window's picture is the bare clear now
}

void StillFrame(benchmark::State& state, Screen screen) {
    std::string problem;
    if (!Open(screen, problem)) return state.SkipWithError(problem.c_str());
    Frames(2);
    const auto drawn = Renderer::FramesDrawn();
    Timed(state, [] {
        FrameLoop::RunFrame();
        GraphicsDevice::Finish();
    });
    state.counters["drawn"] = static_cast<double>(Renderer::FramesDrawn() - drawn);
}

void BM_UntouchedMenuFrame(benchmark::State& state) {
    StillFrame(state, Screen::Menu);
}
void BM_PausedLevelFrame(benchmark::State& state) {
    StillFrame(state, Screen::PausedLevel);
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

void IdleCpu(benchmark::State& state, Screen screen) {
    std::string problem;
    if (!Open(screen, problem)) return state.SkipWithError(problem.c_str());
    constexpr double kSeconds = 2.0;
    for (auto _ : state) {
        FrameLoop::SetFixedStep(0.0f);  // the real clock: paced as the game runs
        const auto frames = Time::FrameCount();
        const auto drawn = Renderer::FramesDrawn();
        const double cpu = CpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        const auto run = static_cast<std::int64_t>(kSeconds / std::max(FrameLoop::FrameInterval(), 1e-3));
        FrameLoop::Run(run);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(wall);
        state.counters["cpu_share"] = (CpuSeconds() - cpu) / wall;
        state.counters["frames_per_second"] = static_cast<double>(Time::FrameCount() - frames) / wall;
        state.counters["drawn_per_second"] = static_cast<double>(Renderer::FramesDrawn() - drawn) / wall;
        FrameLoop::SetFixedStep(kStep);
    }
}

void BM_IdleMenuCpu(benchmark::State& state) {
    IdleCpu(state, Screen::Menu);
}
void BM_IdlePausedLevelCpu(benchmark::State& state) {
    IdleCpu(state, Screen::PausedLevel);
}
// A level no one touches: only its sparkles, gem glints and clock move.
void BM_UntouchedLevelCpu(benchmark::State& state) {
    GameManager::SetGameTimer(1.0e6f);  // far from running out
    IdleCpu(state, Screen::Level);
}

BENCHMARK(BM_ClearAndSwap)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_UntouchedMenuFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_IdleMenuCpu)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UntouchedLevelCpu)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PausedLevelFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_IdlePausedLevelCpu)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    Log::SetEcho(false);
    Random::Seed(2026);
    // --whole: every frame drawn whole, to compare against partial redraws in one run.
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--whole") Renderer::SetPartialRedraws(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Close();
    return 0;
}
