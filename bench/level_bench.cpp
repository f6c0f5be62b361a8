// A level in play, in the real scenes at 1280 x 720: Hardest, every rule on,
// at its first level of 5 x 5 tiles.
//  - BM_LevelLogicFrame: one frame of the game without drawing or presenting,
//    against the 60 Hz budget;
//  - BM_LevelFrame: the whole frame, drawn and presented, against BM_ClearAndSwap,
//    a bare clear-and-swap of the same window;
//  - BM_InitializeGamePlay: building the next level (rules, ten tiles) and the
//    frame that bakes its five contact shadings, against the 60 Hz budget.
// With --callgrind-frames N (run under valgrind --tool=callgrind
// --instr-atstart=no) it counts the instructions of N logic frames and quits;
// --callgrind-empty-frames N counts N frames of an empty scene, the baseline.
// --pictures DIR writes the standing level and a held tile as PNG files and quits.
// --whole draws every frame whole (no partial redraws), to compare against.
//  - BM_LevelFrameWhileDragging: the whole frame with a tile dragged round, so
//    a shadow caster moves every frame, against BM_ClearAndSwap;
//   level_bench [--benchmark_min_time=2]   (SDL_VIDEODRIVER=offscreen for headless)
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchGame.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Window.h"
#include "engine/scene/GameObject.h"
#include "game/gameboard/GameBoardController.h"
#include "game/gameboard/PlayerTile.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/ProgressManager.h"

using namespace tessarin;

namespace {

constexpr double kFrameBudget = 1.0 / 60.0;
// Far from running out while the frames are measured.
constexpr float kTimerKeptAt = 1.0e6f;

using bench::Frames;
using bench::kStep;

void CloseLevel() {
    bench::CloseGame();
}

// A mouse held on the first player tile, moved in a circle around it: the
// tile follows the pointer, so every frame has a caster that moves.
struct Drag {
    glm::vec2 from{0.0f};
    int step = 0;

    static glm::vec2 ScreenOf(const glm::vec3& world) {
        const glm::vec3 p = Camera::Main()->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    static void Send(Uint32 type, glm::vec2 at) {
        SDL_Event e{};
        e.type = type;
        const int x = static_cast<int>(at.x), y = Window::Height() - static_cast<int>(at.y);
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        Input::HandleEvent(e);
    }
    void Begin() {
        auto& tile = GameManager::GameBoard().PlayerTiles().front();
        from = ScreenOf(tile->GetTransform().Position());
        Send(SDL_MOUSEMOTION, from);
        Send(SDL_MOUSEBUTTONDOWN, from);
        FrameLoop::RunFrame();
    }
    void Move() {
        const float angle = static_cast<float>(++step) * 0.1f;
        Send(SDL_MOUSEMOTION,
             from + glm::vec2(std::cos(angle), std::sin(angle)) * 60.0f + glm::vec2(0.0f, 80.0f));
    }
    void End() {
        Send(SDL_MOUSEBUTTONUP, from);
        FrameLoop::RunFrame();
        FrameLoop::RunFrame();
    }
};

void BM_LevelLogicFrame(benchmark::State& state) {
    std::string problem;
    if (!bench::OpenFiveByFive("level-bench", problem)) return state.SkipWithError(problem.c_str());
    Window::SetDrawing(false);
    bench::Timed(state, [] {
        GameManager::SetGameTimer(kTimerKeptAt);
        FrameLoop::RunFrame();
    });
    Window::SetDrawing(true);
}

void BM_ClearAndSwap(benchmark::State& state) {
    std::string problem;
    if (!bench::OpenFiveByFive("level-bench", problem)) return state.SkipWithError(problem.c_str());
    bench::Timed(state, [] {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, Window::Width(), Window::Height());
        glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Window::Present();
        GraphicsDevice::Finish();
    });
}

void BM_LevelFrame(benchmark::State& state) {
    std::string problem;
    if (!bench::OpenFiveByFive("level-bench", problem)) return state.SkipWithError(problem.c_str());
    double redrawn = 0.0;
    const auto drawn = Renderer::FramesDrawn();
    const double seconds = bench::Timed(state, [&] {
        GameManager::SetGameTimer(kTimerKeptAt);
        const auto before = Renderer::FramesDrawn();
        FrameLoop::RunFrame();
        GraphicsDevice::Finish();
        if (Renderer::FramesDrawn() != before)
            redrawn += static_cast<double>(Renderer::LastFrameStats().RedrawnPixels);
    });
    state.counters["of_60hz_frame"] = seconds / kFrameBudget;
    // Frames drawn of those run: the slow effects alone draw at their own rate.
    state.counters["drawn"] = static_cast<double>(Renderer::FramesDrawn() - drawn) /
                              static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["redrawn"] =
        redrawn / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations())) /
        (static_cast<double>(Window::Width()) * Window::Height());
}

void BM_LevelFrameWhileDragging(benchmark::State& state) {
    std::string problem;
    if (!bench::OpenFiveByFive("level-bench", problem)) return state.SkipWithError(problem.c_str());
    Drag drag;
    drag.Begin();
    double redrawn = 0.0;
    const double seconds = bench::Timed(state, [&] {
        GameManager::SetGameTimer(kTimerKeptAt);
        drag.Move();
        FrameLoop::RunFrame();
        GraphicsDevice::Finish();
        redrawn += static_cast<double>(Renderer::LastFrameStats().RedrawnPixels);
    });
    drag.End();
    state.counters["of_60hz_frame"] = seconds / kFrameBudget;
    // The share of the window's 3D picture drawn again a frame (1: all of it).
    state.counters["redrawn"] =
        redrawn / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations())) /
        (static_cast<double>(Window::Width()) * Window::Height());
}

void BM_InitializeGamePlay(benchmark::State& state) {
    std::string problem;
    if (!bench::OpenFiveByFive("level-bench", problem)) return state.SkipWithError(problem.c_str());
    Window::SetDrawing(false);
    bench::Timed(state, [] {
        GameManager::Instance().InitializeGamePlay();
        FrameLoop::RunFrame();  // the bakes, at the end of the frame
        GraphicsDevice::Finish();
    });
    Window::SetDrawing(true);
}

BENCHMARK(BM_LevelLogicFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClearAndSwap)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LevelFrameWhileDragging)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_InitializeGamePlay)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Instructions of `frames` frames, counted by callgrind between the two requests.
int CountFrames(bool level, int frames) {
    if (level) {
        Window::SetDrawing(
            false);  // nothing drawn on the way in either: valgrind makes software drawing crawl
        std::string problem;
        if (!bench::OpenFiveByFive("level-bench", problem)) {
            std::fprintf(stderr, "level_bench: %s\n", problem.c_str());
            return 1;
        }
        Window::SetDrawing(false);
    } else {
        FrameLoop::SetFixedStep(kStep);
        SceneManager::Register("Empty", [] {});
        SceneManager::LoadSceneNow("Empty");
        Frames(2);
    }
    CALLGRIND_START_INSTRUMENTATION;
    for (int i = 0; i < frames; ++i) {
        GameManager::SetGameTimer(kTimerKeptAt);
        FrameLoop::RunFrame();
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    return 0;
}

// The standing level and the same level with a tile held up, as PNG files in
// `folder`, to compare the picture before and after a change to the renderer.
int Pictures(const std::string& folder) {
    std::string problem;
    if (!bench::OpenFiveByFive("level-bench", problem)) {
        std::fprintf(stderr, "level_bench: %s\n", problem.c_str());
        return 1;
    }
    std::filesystem::create_directories(folder);
    ScreenCapture::CaptureScreenshot(folder + "/level.png");
    FrameLoop::RunFrame();
    Drag drag;
    drag.Begin();
    for (int i = 0; i < 12; ++i) {
        drag.Move();
        FrameLoop::RunFrame();
    }
    ScreenCapture::CaptureScreenshot(folder + "/drag.png");
    FrameLoop::RunFrame();
    drag.End();
    return ScreenCapture::LastFailure().empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Log::SetEcho(false);
    Random::Seed(2026);
    // --whole: every frame drawn whole, to compare against partial redraws in one run.
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--whole") Renderer::SetPartialRedraws(false);
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--callgrind-frames" || flag == "--callgrind-empty-frames") {
            const int status = CountFrames(flag == "--callgrind-frames", std::atoi(argv[i + 1]));
            CloseLevel();
            return status;
        }
        if (flag == "--pictures") {
            const int status = Pictures(argv[i + 1]);
            CloseLevel();
            return status;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseLevel();
    return 0;
}
